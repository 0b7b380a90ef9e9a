#pragma once
// Template loader and named actions of the consent panel (docs/templates.md, "Screen
// components").
#include "engine/assets/component_registry.h"

namespace game {

void RegisterConsentComponents(engine::ComponentRegistry& registry);

}  // namespace game
