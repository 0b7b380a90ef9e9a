/*
 * Runs queued actions one at a time until the queue is empty or one throws.
 */
#include "engine/core/action_queue.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace engine {

bool ActionQueue::TakeNext(Callback& action) {
  std::lock_guard lock(mutex_);
  if (actions_.empty()) return false;
  action = std::move(actions_.front());
  actions_.pop_front();
  return true;
}

void ActionQueue::Drain() {
  Callback action;
  // An action that enqueues itself again each time keeps this loop from ending.
  while (TakeNext(action)) {
    // Calling an empty std::function would throw and end the drain.
    if (!action) continue;
    try {
      action();
    } catch (const std::exception& e) {
      Log::Error(std::string("Queued action failed: ") + e.what());
      return;
    } catch (...) {
      Log::Error("Queued action failed");
      return;
    }
  }
}

}  // namespace engine
