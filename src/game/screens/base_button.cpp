/*
 * Animates a button's press in two ways that share its transform. Hold swaps scale and colour at
 * once and puts the saved values back on release; ButtonClick chains two tweens and fires the
 * action after the second. Neither may start from a scale the other has altered, so a click first
 * ends the hold and a hold is refused during a pulse.
 */
#include "game/screens/base_button.h"

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphic.h"
#include "game/audio/sound_manager.h"

namespace game {

namespace {
constexpr float kPulseHalf = 0.05f;  // seconds up, then as long back
}

void BaseButton::Hold(bool held) {
  if (held == pressedIn_ || (held && isAnimRun)) return;
  engine::Transform& t = transform();
  auto* picture = gameObject().GetComponent<engine::Graphic>();
  pressedIn_ = held;
  if (held) {
    restScale_ = t.localScale();
    t.SetLocalScale({restScale_.x * kPressedScale, restScale_.y * kPressedScale, restScale_.z});
    if (picture) {
      restColor_ = picture->color();
      picture->SetColor({restColor_.r * kPressedShade, restColor_.g * kPressedShade,
                         restColor_.b * kPressedShade, restColor_.a});
    }
  } else {
    t.SetLocalScale(restScale_);
    if (picture) picture->SetColor(restColor_);
  }
}

void BaseButton::ButtonClick() {
  Hold(false);  // a click ends the hold it came from
  if (isAnimRun) return;
  if (isSound)
    if (SoundManager* sound = SoundManager::instance) sound->PlayAudioClip(sound->mainButton);
  isAnimRun = true;
  engine::Transform& t = transform();
  // Read after Hold(false), else a button held at 0.94 would settle there. With percentScale 110,
  // a scale of 1 goes to 1.1 and back to 1.
  const engine::Vec3 rest = t.localScale();
  const float grow = percentScale / 100;
  // The pressed scale has no depth; the way back restores all three axes.
  auto& tweens = world().Service<engine::Tweens>();
  tweens.Scale(t, {rest.x * grow, rest.y * grow, 0}, kPulseHalf)
      .OnComplete([self = engine::Ref<BaseButton>(this), rest, &tweens] {
        if (!self) return;
        tweens.Scale(self->transform(), rest, kPulseHalf).OnComplete([self] {
          if (!self) return;
          // Cleared before the callback, so the action itself may start a new press.
          self->isAnimRun = false;
          self->completedAnimCallback.Invoke();
        });
      });
}

}  // namespace game
