#pragma once
// Tutorial: a hand that, while a hint is shown, travels along the level's hint markers in a
// closed loop.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class Tutorial : public engine::Component {
 public:
  engine::Ref<engine::GameObject> handObj;  // the hand picture; hidden at load
  float time = 4;                           // seconds for one loop of the path

  // Shows the hand and moves it along the current level's markers, looping without end.
  void ShowTutorial();
  // Stops the hand where it is and hides it.
  void HideTutorial();
};

}  // namespace game
