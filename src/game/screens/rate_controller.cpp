/*
 * Checks progress against the milestones and schedules the rate dialog. CheckRateStatus reads the
 * current level and two saved values, and ShowRatePopup prepares the dialog's art and opens it
 * after a delay. The saved level is what stops a repeat.
 */
#include "game/screens/rate_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/storage/prefs.h"
#include "game/core/game_controller.h"
#include "game/screens/rate_popup.h"
#include "game/util/task_util.h"

namespace game {

using engine::Prefs;

bool RateController::HasRate() { return Prefs::GetInt(HasRateKey, 0) == 1; }
void RateController::HasRate(bool rated) { Prefs::SetInt(HasRateKey, rated ? 1 : 0); }

int32_t RateController::RateLevel() { return Prefs::GetInt(RateLevelKey, 0); }
void RateController::RateLevel(int32_t level) { Prefs::SetInt(RateLevelKey, level); }

void RateController::Awake() { instance = this; }

void RateController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void RateController::CheckRateStatus() {
  GameController* controller = GameController::instance;
  if (!controller) {
    engine::Log::Error("RateController: no game controller, the rate prompt is not checked");
    return;
  }
  const int32_t id = controller->currentLevelID;
  // At level 16 with RateLevel 6 the prompt is due; a second check at 16 stops because 16 >= 16. A
  // level between milestones, such as 17, does not prompt.
  if (std::find(std::begin(Milestones), std::end(Milestones), id) == std::end(Milestones) ||
      RateLevel() >= id || HasRate())
    return;
  ShowRatePopup();
  // Stored when the dialog is scheduled, not when it opens, so another check during the delay does
  // not schedule a second one.
  RateLevel(id);
}

void RateController::ShowRatePopup() {
  // Its box is made on the workers while the prompt waits to open.
  if (ratePopup) engine::Renderer::PrepareAll(ratePopup->gameObject());
  TaskUtil::Delay(
      this,
      [this] {
        if (ratePopup)
          ratePopup->OnOpen();
        else
          engine::Log::Error("RateController: no rate dialog to open");
      },
      PopupDelay);
}

}  // namespace game
