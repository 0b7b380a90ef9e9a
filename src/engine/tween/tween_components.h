#pragma once
// Template loaders of the tween module (docs/templates.md, "Tween presets").
#include "engine/assets/component_registry.h"
#include "engine/core/component.h"

namespace engine {

// ScaleTweenPreset: marks a scale tween that its template made, paused and kept, on the object's
// transform; code plays it by its id (Tweens::RestartById), as often as it likes.
class ScaleTweenPreset : public Component {};

void RegisterTweenComponents(ComponentRegistry& registry);

}  // namespace engine
