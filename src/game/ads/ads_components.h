#pragma once
// Template loaders of the ad components (Bridge, ShowAds); neither has fields.
#include "engine/assets/component_registry.h"

namespace game {

void RegisterAdsComponents(engine::ComponentRegistry& registry);

}  // namespace game
