#pragma once
// CrossAdsOverlay: the component of the overlay template "CrossAds". It names the overlay's
// parts for the controller (TQcrossinstall) and turns a tap on the overlay into the action the
// controller set.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"
#include "engine/ui/text.h"

namespace game {

class CrossAdsOverlay : public engine::Component {
 public:
  engine::Ref<engine::Text> txtShowName;           // the game's name, or the offline message
  engine::Ref<engine::GameObject> tv;              // the video panel, with a group alpha
  engine::Ref<engine::GameObject> obcrossinstall;  // revealed with the panel
  engine::EaseCurve curveIn;                       // the easing of the panel's scale-in
  engine::Callback OnClickCross;                   // what a tap runs; set by the controller

  // The overlay's tap control calls this.
  void ClickCross() {
    if (OnClickCross) OnClickCross();
  }
};

}  // namespace game
