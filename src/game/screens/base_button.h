#pragma once
// BaseButton: gives a button the game's press feel. A press plays the button sound, pulses the
// button's scale up and back over 0.1 s, and only then fires `completedAnimCallback`, which
// carries the button's action. Presses during a pulse are dropped, so a double tap acts once.
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace game {

class BaseButton : public engine::Component {
 public:
  engine::Event<> completedAnimCallback;  // the button's action, after the pulse
  float percentScale = 110;               // the pulse's scale, in percent of the resting scale
  bool isAnimRun = false;                 // a pulse is under way
  bool isSound = true;                    // play the button sound on a press

  // Wired to the button's click event.
  void ButtonClick();
};

}  // namespace game
