/*
 * Takes queued actions off one at a time and calls each after TakeOldest has returned, so no
 * reference into the queue is held while an action adds to it.
 */
#include "game/ads/action_queue.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace game {

bool ActionQueue::TakeOldest(engine::Callback& out) {
  std::lock_guard lock(mutex_);
  if (actions_.empty()) return false;
  out = std::move(actions_.front());
  actions_.pop_front();
  return true;
}

void ActionQueue::Drain() {
  engine::Callback action;
  while (TakeOldest(action)) {
    // Empty callbacks are dropped without ending the drain.
    if (!action) continue;
    try {
      action();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Queued action failed: ") + e.what());
      return;
    } catch (...) {
      engine::Log::Error("Queued action failed");
      return;
    }
  }
}

}  // namespace game
