#pragma once
// Work handed to the main thread from other threads: an action queue that the World drains at the
// start of every frame, before any Update. ContinueOnMainThread makes a task's continuation run
// there, like the continuation helpers of phone SDKs' task libraries.
#include <functional>
#include <memory>

#include "engine/core/action_queue.h"
#include "engine/core/world.h"
#include "platform/task.h"

namespace engine {

class MainThread : public WorldService {
 public:
  explicit MainThread(World& world);

  // May be called from any thread, also after the World is gone (the work is then dropped).
  void Post(std::function<void()> work) { queue_->Enqueue(std::move(work)); }

  template <class T, class F>
  void ContinueOnMainThread(const platform::Task<T>& task, F&& continuation) {
    std::weak_ptr<ActionQueue> queue = queue_;
    task.ContinueWith(
        [queue, continuation = std::forward<F>(continuation)](const platform::Task<T>& done) {
          if (auto q = queue.lock()) q->Enqueue([continuation, done] { continuation(done); });
        });
  }

 private:
  std::shared_ptr<ActionQueue> queue_ = std::make_shared<ActionQueue>();
};

}  // namespace engine
