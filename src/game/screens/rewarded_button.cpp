/*
 * Plays a short grey-and-shake cue when a rewarded video is wanted but not available. Awake adds
 * OnPressed to the button's click, and OnPressed filters out presses that need no cue.
 * ShowUnavailable saves the button's colour and place, runs one tween and puts both back at its
 * end. showing_ is true for exactly that span.
 */
#include "game/screens/rewarded_button.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/show_ads.h"
#include "game/core/game_controller.h"

namespace game {

namespace {
constexpr float kShake = 8;  // reference pixels to each side
constexpr float kShakes = 3;
}  // namespace

void RewardedButton::Awake() {
  if (auto* button = gameObject().GetComponent<engine::Button>())
    button->onClick.AddListener([self = engine::Ref<RewardedButton>(this)] {
      if (self) self->OnPressed();
    });
}

void RewardedButton::OnPressed() {
  GameController* controller = GameController::instance;
  if (!controller || controller->currentState != GameController::State::Play) return;
  ShowAds* ads = ShowAds::Instance(world());
  // A missing ad service counts as no video, so the cue is shown then too.
  if (ads && ads->RewardedVideoAvailable()) return;
  ShowUnavailable();
}

void RewardedButton::ShowUnavailable() {
  // A press during the cue is dropped. Starting again would save the grey as the normal colour and
  // a shaken position as the rest place.
  if (showing_) return;
  auto* image = gameObject().GetComponent<engine::Image>();
  auto* rect = gameObject().GetComponent<engine::RectTransform>();
  if (!image || !rect) return;
  showing_ = true;
  rest_ = rect->anchoredPosition();
  const engine::Color normal = image->color();
  image->SetColor(Grey);
  engine::Ref<RewardedButton> self(this);
  engine::Ref<engine::Image> picture(image);
  world()
      .Service<engine::Tweens>()
      .Value(0, 1, CueTime,
             [self](float k) {
               if (!self) return;
               // k runs from 0 to 1 over three full swings that fade out. At k = 1/12 the sine is
               // 1 and the offset is 8 * 11/12, about 7.3; at k = 1 it is 0.
               const float swing = kShake * (1 - k) * std::sin(k * kShakes * 2 * 3.14159265f);
               if (auto* r = self->gameObject().GetComponent<engine::RectTransform>())
                 r->SetAnchoredPosition(self->rest_ + engine::Vec2{swing, 0});
             })
      .SetTarget(this)
      .SetLink(*this)
      .SetEase(engine::Ease::Linear)
      .OnComplete([self, picture, normal] {
        if (picture) picture->SetColor(normal);
        if (!self) return;
        // Set to the saved place outright, so no remainder of the swing is left to add up over
        // repeated cues.
        if (auto* r = self->gameObject().GetComponent<engine::RectTransform>())
          r->SetAnchoredPosition(self->rest_);
        self->showing_ = false;
      });
}

}  // namespace game
