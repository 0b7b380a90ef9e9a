#pragma once
// Template loaders and named actions of the game's screens (docs/templates.md, "Screen
// components").
#include "engine/assets/component_registry.h"

namespace game {

void RegisterScreenComponents(engine::ComponentRegistry& registry);

}  // namespace game
