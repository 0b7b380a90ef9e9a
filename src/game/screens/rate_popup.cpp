/*
 * Runs the rate dialog from pop-up to close, with allowClickClose as the lock between the two.
 * OnOpen starts the box's growth, and the lock opens only after the growth and a further delay.
 * OnClose does nothing before that, and locks the dialog again for its next opening.
 */
#include "game/screens/rate_popup.h"

#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "game/ads/bridge.h"
#include "game/screens/rate_controller.h"
#include "game/screens/ui_controller.h"
#include "game/util/task_util.h"

namespace game {

void RatePopup::OnOpen() {
  gameObject().SetActive(true);
  if (container) {
    // Growth takes 0.5 s and the delay another 0.5 s, so closing is allowed about 1 s after
    // opening.
    world()
        .Service<engine::Tweens>()
        .Scale(container->transform(), 1, GrowTime)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([self = engine::Ref<RatePopup>(this)] {
          // Hosted by the controller, whose object stays active, so the lock always ends.
          engine::Component* host = RateController::instance;
          if (!host) host = self.get();
          TaskUtil::Delay(
              host,
              [self] {
                if (self) self->allowClickClose = true;
              },
              CloseLock);
        });
  }
  if (UIController* ui = UIController::instance) ui->FadeInPanel();
}

void RatePopup::OnClose() {
  if (!allowClickClose) return;
  allowClickClose = false;
  if (UIController* ui = UIController::instance) ui->FadeOutPanel();
  // Back to scale 0, so that the next OnOpen grows the box from nothing.
  if (container) container->transform().SetLocalScale({0, 0, 0});
  gameObject().SetActive(false);
}

void RatePopup::OnRateButtonClick() {
  engine::Log::Error("Rate");
  RateController::HasRate(true);
  if (Bridge* bridge = Bridge::instance(world()))
    bridge->OpenRate();
  else
    engine::Log::Error("RatePopup: no bridge, the store page cannot be opened");
  // During the lock this call is ignored and the dialog stays open, although the rating is already
  // stored.
  OnClose();
}

}  // namespace game
