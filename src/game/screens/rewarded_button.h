#pragma once
// RewardedButton: a button whose action asks for a rewarded video (the hint, the skip). Pressed
// while a level is played and no video is available, it shows for a moment that it cannot help
// now: it greys and gives a small shake, then looks as before. It shows no text; the press still
// goes on to its action, which asks the ad SDK as always.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class RewardedButton : public engine::Component {
 public:
  static constexpr float CueTime = 0.5f;
  static constexpr engine::Color Grey{0.62f, 0.62f, 0.66f, 1};

  bool showingUnavailable() const { return showing_; }
  // The unavailable state, when it applies; wired to the button's click.
  void OnPressed();

 protected:
  void Awake() override;

 private:
  void ShowUnavailable();
  bool showing_ = false;
  engine::Vec2 rest_;  // the button's place
};

}  // namespace game
