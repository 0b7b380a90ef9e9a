#pragma once
// CrossAdsEvent: a screen's slot for the cross-promotion overlay. The screen asks through it for
// the overlay to be shown in `container` or hidden; the requests go through the service bridge.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

namespace game {

class CrossAdsEvent : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> container;  // receives the overlay

  void ShowCrossAds();  // the overlay in `container`, revealed after 0.5 s
  void HideCrossAds();
};

}  // namespace game
