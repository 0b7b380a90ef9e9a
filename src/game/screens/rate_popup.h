#pragma once
// RatePopup: the dialog that asks the player to rate the game. Its box pops up over the dimming
// panel; it cannot be closed during its first second; its rate button records the rating and
// opens the store page.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class RatePopup : public engine::Component {
 public:
  static constexpr float GrowTime = 0.5f;   // the box's pop-up
  static constexpr float CloseLock = 0.5f;  // after the pop-up, before closing is allowed

  engine::Ref<engine::GameObject> container;  // the dialog's box; scale 0 while closed
  bool allowClickClose = false;

  void OnOpen();
  // Closes the dialog and the dimming panel; ignored until closing is allowed.
  void OnClose();
  // Stores that the player rated, opens the store page, then tries to close.
  void OnRateButtonClick();
  void Show() { OnOpen(); }
};

}  // namespace game
