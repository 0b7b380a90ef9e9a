#pragma once
// Template loaders of the tween module (docs/templates.md, "Tween presets").
#include <string>
#include "engine/assets/component_registry.h"

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {

// ScaleTweenPreset: a scale tween that its template made, paused and kept, on the object's
// transform; code plays it by its id (Tweens::RestartById), as often as it likes. The fields are
// what the tween was made from.
class ScaleTweenPreset : public Component {
 public:
  std::string id;
  Vec3 from{1, 1, 1}, to{1, 1, 1};  // `from` is the object's scale unless the template says
  float duration = 0, delay = 0;
  Ease ease = kDefaultEase;
};

// LocalRotateTween: a turn of the object's transform that its template started at load, looping
// as it says (the angles as given, so 0 to -360 is one whole turn).
class LocalRotateTween : public Component {
 public:
  Vec3 to{0, 0, 0};
  float duration = 0;
  Ease ease = kDefaultEase;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
};

void RegisterTweenComponents(ComponentRegistry& registry);

}  // namespace engine
