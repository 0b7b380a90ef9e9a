#pragma once
// Template loaders of the video components:
//   VideoPlayer  {"targetTexture": "CrossAds/CrossTVVertical", "url": "<file>"}
//   VideoImage   {"targetTexture": "CrossAds/CrossTVVertical", "color": "#ffffff",
//                 "raycastTarget": true}
// A targetTexture that cannot be loaded is a fault.
#include "engine/assets/component_registry.h"

namespace engine {

void RegisterVideoComponents(ComponentRegistry& registry);

}  // namespace engine
