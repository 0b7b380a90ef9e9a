#pragma once
// BaseButton: gives a button the game's press feel. While a finger holds it, the button sits
// pressed in (a little smaller and darker), as a phone's own buttons do. A press plays the button
// sound, pulses the button's scale up and back over 0.1 s, and only then fires
// `completedAnimCallback`, which carries the button's action. Presses during a pulse are dropped,
// so a double tap acts once.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace game {

class BaseButton : public engine::Component {
 public:
  static constexpr float kPressedScale = 0.94f;  // of the resting scale, while held
  static constexpr float kPressedShade = 0.82f;  // the picture's brightness, while held

  engine::Event<> completedAnimCallback;  // the button's action, after the pulse
  float percentScale = 110;               // the pulse's scale, in percent of the resting scale
  bool isAnimRun = false;                 // a pulse is under way
  bool isSound = true;                    // play the button sound on a press

  // Wired to the button's click event.
  void ButtonClick();
  // Wired to the button's hold event: pressed in while held, back at rest once let go.
  void Hold(bool held);
  bool isPressedIn() const { return pressedIn_; }

 protected:
  void OnDisable() override { Hold(false); }

 private:
  bool pressedIn_ = false;
  engine::Vec3 restScale_;
  engine::Color restColor_;
};

}  // namespace game
