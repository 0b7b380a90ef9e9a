#pragma once
// Template loaders of the cross-promotion components:
//   TQcrossinstall    no fields
//   CrossAdsOverlay   {"txtShowName": "#label", "tv": "#tv", "obcrossinstall": "#badge",
//                      "curveIn": [[0, 0], [0.7, 1.1], [1, 1]], "clickButton": "#tv"}
//   CrossAdsEvent     {"container": "#slot"}
//   CrossAdsCellView  {"crossAds": "#slot"}
// curveIn is an easing curve given by its keys [progress, value], joined by straight pieces,
// progress rising from 0 to 1; without it the default ease is used. clickButton names the
// object whose Button runs ClickCross.
#include "engine/assets/component_registry.h"

namespace game {

void RegisterCrossPromoComponents(engine::ComponentRegistry& registry);

}  // namespace game
