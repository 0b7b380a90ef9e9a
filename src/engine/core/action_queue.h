#pragma once
// A queue of parameterless actions, drained completely once per frame by its owner on the main
// thread. Each action is taken off before it runs, so actions queued during a drain run in the
// same drain. An action that throws is dropped and ends the drain; the rest run at the next one.
// Enqueueing and taking out are locked, so any thread may enqueue; actions run unlocked. Game
// components and the main thread's work queue both drain one.
#include <deque>
#include <mutex>

#include "engine/core/event.h"

namespace engine {

class ActionQueue {
 public:
  void Enqueue(Callback action) {
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(action));
  }
  bool empty() const {
    std::lock_guard lock(mutex_);
    return actions_.empty();
  }
  size_t size() const {
    std::lock_guard lock(mutex_);
    return actions_.size();
  }
  void Drain();

 private:
  bool TakeNext(Callback& action);

  mutable std::mutex mutex_;
  std::deque<Callback> actions_;
};

}  // namespace engine
