#pragma once
// Template loaders of SoundManager and LevelSound; their fields are listed in docs/templates.md.
#include "engine/assets/component_registry.h"

namespace game {

void RegisterSoundComponents(engine::ComponentRegistry& registry);

}  // namespace game
