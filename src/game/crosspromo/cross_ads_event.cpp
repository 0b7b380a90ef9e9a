/*
 * Forwards a screen's show and hide requests to the Bridge, which is looked up again at each call;
 * without one, the request is logged and dropped.
 */
#include "game/crosspromo/cross_ads_event.h"

#include "engine/core/log.h"
#include "game/ads/bridge.h"

namespace game {

void CrossAdsEvent::ShowCrossAds() {
  Bridge* bridge = Bridge::instance(world());
  if (!bridge) {
    engine::Log::Error("CrossAdsEvent: no Bridge in the scene");
    return;
  }
  bridge->ShowCrossAds(container.get(), 0.5f);
}

void CrossAdsEvent::HideCrossAds() {
  Bridge* bridge = Bridge::instance(world());
  if (!bridge) {
    engine::Log::Error("CrossAdsEvent: no Bridge in the scene");
    return;
  }
  bridge->HideCrossAds();
}

}  // namespace game
