#pragma once
// Template loaders for the collider components (fields and defaults: docs/templates.md,
// "Colliders"). A field of the wrong type, a negative length or a polygon path of fewer than
// three points fails the template.
#include "engine/assets/component_registry.h"

namespace engine {

void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
