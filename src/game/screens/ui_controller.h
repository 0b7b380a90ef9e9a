#pragma once
// UIController: the screen controller of the game, one per scene, reachable through `instance`.
// It links the screens (the in-game panel, the win dialog) and the objects other parts of the
// game switch through it (the in-game hint button).
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class GamePlay;
class WinPopup;

class UIController : public engine::Component {
 public:
  static inline UIController* instance = nullptr;

  engine::Ref<WinPopup> winPopup;           // the win dialog
  engine::Ref<engine::GameObject> hintObj;  // the in-game hint button
  engine::Ref<GamePlay> gamePlay;           // the in-game panel

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
