/*
 * Puts the ad components and one button action into the registry by name.
 */
#include "game/ads/ads_components.h"

#include "game/ads/bridge.h"
#include "game/ads/show_ads.h"

namespace game {

void RegisterAdsComponents(engine::ComponentRegistry& registry) {
  registry.RegisterPlain<Bridge>("Bridge");
  registry.RegisterPlain<ShowAds>("ShowAds");
  // The settings group's privacy button.
  registry.RegisterAction("Bridge.MoreGame", [](engine::GameObject& source) -> engine::Callback {
    // The bridge is looked up on each call, so none need exist yet when the action is made.
    return [&world = source.world()] {
      if (Bridge* bridge = Bridge::instance(world)) bridge->MoreGame();
    };
  });
}

}  // namespace game
