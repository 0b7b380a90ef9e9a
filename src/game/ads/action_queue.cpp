#include "game/ads/action_queue.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace game {

void ActionQueue::Drain() {
  while (!actions_.empty()) {
    engine::Callback action = std::move(actions_.front());
    actions_.pop_front();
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
