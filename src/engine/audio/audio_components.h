#pragma once
// The template loader of AudioSource: fields "clip" (a resource path), "volume", "loop",
// "playOnAwake" and "streamed"; listed in docs/templates.md.
#include "engine/assets/component_registry.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
