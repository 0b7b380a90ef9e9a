#pragma once
// RateController: decides when the rate prompt is due. The win dialog asks it each time it opens;
// the prompt appears at three milestones of progress, each at most once, and never again once the
// player has pressed rate. Both facts live in the saved settings.
#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class RatePopup;

class RateController : public engine::Component {
 public:
  static inline RateController* instance = nullptr;

  engine::Ref<RatePopup> ratePopup;  // the dialog

  static constexpr std::string_view HasRateKey = "HasRateKey";
  static constexpr std::string_view RateLevelKey = "RateLevelKey";
  // The values of GameController.currentLevelID (the level after the won one) that prompt.
  static constexpr int32_t Milestones[] = {6, 16, 51};
  static constexpr float PopupDelay = 0.5f;  // from the check to the dialog

  // The player has pressed rate (stored as 1; any other value reads as not rated).
  static bool HasRate();
  static void HasRate(bool rated);
  // The currentLevelID at which the prompt was last shown; 0 before the first.
  static int32_t RateLevel();
  static void RateLevel(int32_t level);

  // Shows the prompt when currentLevelID is a milestone above RateLevel and the player has not
  // rated; RateLevel is stored at once.
  void CheckRateStatus();
  // Opens the dialog 0.5 s later.
  void ShowRatePopup();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
