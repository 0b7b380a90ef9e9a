#pragma once
// Template loaders of the level components (Level, LevelHint, HintDot, Tutorial); their fields
// are listed in docs/templates.md, "Level components".
#include "engine/assets/component_registry.h"

namespace game {

void RegisterCoreComponents(engine::ComponentRegistry& registry);

}  // namespace game
