#pragma once
// Work handed to the main thread from other threads: a locked queue that the World drains at the
// start of every frame, before any Update. ContinueOnMainThread makes a task's continuation run
// there, like the continuation helpers of phone SDKs' task libraries.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/core/world.h"
#include "platform/task.h"

namespace engine {

class MainThread : public WorldService {
 public:
  explicit MainThread(World& world);

  // May be called from any thread, also after the World is gone (the work is then dropped).
  void Post(std::function<void()> work) { queue_->Post(std::move(work)); }

  template <class T, class F>
  void ContinueOnMainThread(const platform::Task<T>& task, F&& continuation) {
    std::weak_ptr<Queue> queue = queue_;
    task.ContinueWith(
        [queue, continuation = std::forward<F>(continuation)](const platform::Task<T>& done) {
          if (auto q = queue.lock()) q->Post([continuation, done] { continuation(done); });
        });
  }

 private:
  struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    void Post(std::function<void()> w) {
      std::lock_guard lock(mutex);
      work.push_back(std::move(w));
    }
    void Drain();
  };
  std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
};

}  // namespace engine
