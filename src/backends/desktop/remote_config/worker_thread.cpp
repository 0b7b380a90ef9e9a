/*
 * Runs posted work one piece at a time on a thread of its own. Post queues work in due_; PostAfter
 * files it in delayed_ by its due time, and Run moves it to due_ when that comes. mutex_ guards
 * both queues and stopping_.
 */
#include "backends/desktop/remote_config/worker_thread.h"

#include <exception>

#include "engine/core/log.h"

namespace backends::desktop {

WorkerThread::WorkerThread(std::string name) : name_(std::move(name)) {
  thread_ = std::thread([this] { Run(); });
}

WorkerThread::~WorkerThread() { Stop(); }

void WorkerThread::Post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    due_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void WorkerThread::PostAfter(std::chrono::milliseconds delay, std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    delayed_.emplace(std::chrono::steady_clock::now() + delay, std::move(work));
  }
  wake_.notify_one();
}

// Work already due still runs before this returns, while delayed work is dropped. It must not be
// called from posted work, as the thread would then join itself.
void WorkerThread::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    delayed_.clear();
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void WorkerThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    auto now = std::chrono::steady_clock::now();
    while (!delayed_.empty() && delayed_.begin()->first <= now) {
      due_.push_back(std::move(delayed_.begin()->second));
      delayed_.erase(delayed_.begin());
    }
    if (!due_.empty()) {
      auto work = std::move(due_.front());
      due_.pop_front();
      // Work runs unlocked, so it can post more work itself.
      lock.unlock();
      try {
        work();
      } catch (const std::exception& e) {
        engine::Log::Error(name_ + ": unhandled failure: " + e.what());
      } catch (...) {
        engine::Log::Error(name_ + ": unhandled failure");
      }
      lock.lock();
      continue;
    }
    // Tested only once due_ is empty, which is what lets Stop finish the queue.
    if (stopping_) return;
    if (delayed_.empty()) {
      wake_.wait(lock);
    } else {
      // An earlier item posted meanwhile wakes the wait, and the loop then works out the next time
      // anew.
      wake_.wait_until(lock, delayed_.begin()->first);
    }
  }
}

}  // namespace backends::desktop
