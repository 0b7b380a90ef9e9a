#include "game/core/hint_dot.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"

namespace game {

void HintDot::UpdateWhenCollision() {
  if (pass) return;
  pass = true;
  auto& tweens = world().Service<engine::Tweens>();
  engine::Transform& t = transform();
  // A pulse still under way (from the previous stroke) keeps the scale it started from, so quick
  // strokes never leave the marker grown.
  if (tweens.IsTweening(&t))
    tweens.Kill(&t);
  else
    restScale_ = t.localScale();
  const engine::Vec3 rest = restScale_;
  tweens.Scale(t, engine::Vec3{1.5f * rest.x, 1.5f * rest.y, 0}, 0.25f)
      .OnComplete([&tweens, &t, rest] { tweens.Scale(t, rest, 0.25f); });
}

void HintDot::UseHint() { gameObject().SetActive(true); }

void HintDot::HideHint() { gameObject().SetActive(false); }

}  // namespace game
