/*
 * Routes one back press by testing the screens in a fixed order, from the curtain down to the
 * level panel, and acting on the first one that is showing. That screen decides alone: if it
 * refuses, because a choice, a button or an animation is still pending, the press ends there with
 * false and nothing beneath it is tried. Shown and ShownRatePrompt treat a missing screen as a
 * hidden one, so the press falls through to the next test.
 */
#include "game/screens/back_key.h"

#include "engine/core/devices.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/consent/consent_panel.h"
#include "game/core/game_controller.h"
#include "game/screens/game_play.h"
#include "game/screens/list_level.h"
#include "game/screens/rate_controller.h"
#include "game/screens/rate_popup.h"
#include "game/screens/ui_controller.h"
#include "game/screens/win_popup.h"
#include "platform/app_exit.h"

namespace game {

namespace {

bool Shown(const engine::Component* screen) {
  return screen && screen->gameObject().activeInHierarchy();
}

RatePopup* ShownRatePrompt() {
  RateController* rate = RateController::instance;
  RatePopup* popup = rate ? rate->ratePopup.get() : nullptr;
  return Shown(popup) ? popup : nullptr;
}

}  // namespace

bool GoBack(UIController& ui) {
  if (ui.fadeScreen && ui.fadeScreen->gameObject().activeSelf()) return false;  // curtain

  if (ConsentPanel* consent = ConsentPanel::instance; consent && consent->isOpen()) {
    if (!Consent::Chosen()) return false;  // the first launch waits for a choice
    engine::Log::Info("Back: consent panel closed");
    consent->Close();
    return true;
  }
  if (RatePopup* prompt = ShownRatePrompt()) {
    if (!prompt->allowClickClose) return false;
    engine::Log::Info("Back: rate prompt closed");
    prompt->OnClose();
    return true;
  }
  // Tested before the level panel, so if both are active the press goes to the dialog and not to
  // the level.
  if (WinPopup* popup = ui.winPopup.get(); Shown(popup)) {
    if (!popup->buttonsShown) return false;
    engine::Log::Info("Back: win dialog to the level list");
    popup->OnClickSelectLevel();
    return true;
  }
  if (ui.menuObj && ui.menuObj->activeInHierarchy()) {
    if (ui.settingGroupShowing) {
      if (ui.isPlaySettingAnim) return false;
      engine::Log::Info("Back: settings closed");
      // Reached only with the group showing and its animation over; a press during the animation
      // has been refused above.
      ui.OnSettingButtonClick();
      return true;
    }
    engine::Log::Info("Back: leaving the game from the main menu");
    if (auto* exit = ui.world().Service<engine::Devices>().Get<platform::AppExit>())
      exit->LeaveApp();
    else
      engine::Log::Error("Back: no way to leave the game on this platform");
    // The press counts as handled even without an exit service, so true is returned after the
    // error line too.
    return true;
  }
  if (ListLevel* list = ui.listLevel.get(); list && list->showing) {
    engine::Log::Info("Back: level list to the main menu");
    list->OnClickBackToMainMenu();
    return true;
  }
  if (GamePlay* panel = ui.gamePlay.get(); Shown(panel)) {
    GameController* controller = GameController::instance;
    if (!controller || controller->currentState != GameController::State::Play) return false;
    engine::Log::Info("Back: level to the main menu");
    panel->OnClickBackToMainMenu();
    return true;
  }
  return false;
}

}  // namespace game
