#include "game/screens/ui_controller.h"

#include "engine/core/world.h"

namespace game {

void UIController::Awake() {
  if (!instance) instance = this;
  world().clock().targetFrameRate = 60;
}

void UIController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace game
