#pragma once
// Template loaders of the tween module (docs/templates.md, "Tween presets").
#include "engine/assets/component_registry.h"
#include "engine/core/component.h"

namespace engine {

// ScaleTweenPreset: marks a scale tween that its template made, paused and kept, on the object's
// transform; code plays it by its id (Tweens::RestartById), as often as it likes.
class ScaleTweenPreset : public Component {};

// LocalRotateTween: marks a turn of the object's transform that its template started at load,
// looping as it says (the angles as given, so 0 to -360 is one whole turn).
class LocalRotateTween : public Component {};

void RegisterTweenComponents(ComponentRegistry& registry);

}  // namespace engine
