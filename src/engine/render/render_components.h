#pragma once
// Template loaders of Camera, LineRenderer and ParticleSystem; their fields are listed in
// docs/templates.md.
#include "engine/assets/component_registry.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
