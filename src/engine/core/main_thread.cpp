#include "engine/core/main_thread.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace engine {

MainThread::MainThread(World& world) {
  world.AddSystem(FramePhase::BeforeUpdate, [queue = queue_] { queue->Drain(); });
}

void MainThread::Queue::Drain() {
  for (;;) {
    std::function<void()> next;
    {
      std::lock_guard lock(mutex);
      if (work.empty()) return;
      next = std::move(work.front());
      work.pop_front();
    }
    try {
      next();
    } catch (const std::exception& e) {
      Log::Error(std::string("Main-thread continuation failed: ") + e.what());
    }
  }
}

}  // namespace engine
