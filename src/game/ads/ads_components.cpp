#include "game/ads/ads_components.h"

#include "game/ads/bridge.h"
#include "game/ads/show_ads.h"

namespace game {

void RegisterAdsComponents(engine::ComponentRegistry& registry) {
  registry.RegisterPlain<Bridge>("Bridge");
  registry.RegisterPlain<ShowAds>("ShowAds");
}

}  // namespace game
