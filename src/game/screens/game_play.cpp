#include "game/screens/game_play.h"

#include "engine/core/game_object.h"
#include "game/core/game_controller.h"

namespace game {

void GamePlay::OnClose() {
  if (GameController* controller = GameController::instance)
    controller->currentState = GameController::State::Menu;
  gameObject().SetActive(false);
}

}  // namespace game
