#include "game/core/missed_stroke.h"

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/audio/sound_manager.h"

namespace game {

void MissedStroke::Show(engine::LineRenderer& line) {
  engine::World& world = line.world();
  MissedStroke* cue = world.FindObjectOfType<MissedStroke>();
  if (!cue) {
    engine::GameObject* o = world.CreateObject("MissedStroke");
    auto* copy = o->AddComponent<engine::LineRenderer>();
    cue = o->AddComponent<MissedStroke>();
    cue->copy_ = copy;
  }
  cue->Fade(line);
  if (SoundManager* sound = SoundManager::instance) sound->PlayDrawFalse();
}

void MissedStroke::Fade(engine::LineRenderer& line) {
  engine::LineRenderer& copy = *copy_;
  copy.width = line.width;
  copy.sortingOrder = line.sortingOrder;
  copy.useWorldSpace = line.useWorldSpace;
  copy.color = line.color;
  copy.TakePositions(line);  // what is drawn of a long stroke is not drawn again
  const float alpha = line.color.a;
  auto& tweens = world().Service<engine::Tweens>();
  tweens.Kill(&copy);  // a miss during the fade of the one before starts afresh
  engine::Ref<engine::LineRenderer> target(&copy);
  tweens
      .Value(1, 0, FadeTime,
             [target, alpha](float k) {
               if (target) target->color.a = alpha * k;
             })
      .SetTarget(&copy)
      .SetLink(copy)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([target] {
        if (target) target->SetPositionCount(0);
      });
}

}  // namespace game
