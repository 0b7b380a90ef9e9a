/*
 * Opens and closes the in-game panel and carries out the ways out of a level. Both exits go
 * through UIController's fade: the panel work, level removal and interstitial request sit in its
 * callback, which checks that the panel still exists. OnOpen and OnClose also set the controller's
 * shared state, which OnClickSelectLevel tests before it leaves.
 */
#include "game/screens/game_play.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/text/strings.h"
#include "game/ads/bridge.h"
#include "game/audio/sound_manager.h"
#include "game/core/game_controller.h"
#include "game/screens/list_level.h"
#include "game/screens/ui_controller.h"
#include "game/screens/win_popup.h"

namespace game {

namespace {

// The interstitial on leaving a level for the list, from level 3 on.
void InterstitialOnLeaving(engine::World& world) {
  GameController* controller = GameController::instance;
  // Without a controller there is no level number to compare, so no ad is requested.
  if (!controller || controller->currentLevelID < GameController::FirstLevelWithAds) return;
  if (Bridge* bridge = Bridge::instance(world))
    bridge->ShowInterstitial(InterstitialPosition::BackButtonClick);
}

void PlayListMusic() {
  if (SoundManager* sound = SoundManager::instance)
    sound->PlayBackgroundSound(sound->listMusicSelectLevel);
}

}  // namespace

void GamePlay::ShowMissingText(std::string_view key) {
  if (!missingText) return;
  // The text is replaced even when the line is being hidden, so no old sentence remains in it.
  missingText->text = key.empty() ? "" : engine::Strings::Get(key);
  missingText->gameObject().SetActive(!key.empty());
}

void GamePlay::OnOpen() {
  gameObject().SetActive(true);
  if (GameController* controller = GameController::instance)
    controller->currentState = GameController::State::Play;
}

void GamePlay::OnClose() {
  if (GameController* controller = GameController::instance)
    controller->currentState = GameController::State::Menu;
  gameObject().SetActive(false);
}

void GamePlay::OnClickSelectLevel() {
  GameController* controller = GameController::instance;
  // OnClose sets Menu, so presses after the panel has closed are ignored. The win dialog's route
  // skips this test.
  if (!controller || controller->currentState != GameController::State::Play) return;
  LeaveForLevelList(false);
}

void GamePlay::OnClickSelectLevelFromWinPopup() { LeaveForLevelList(true); }

void GamePlay::LeaveForLevelList(bool fromWinPopup) {
  UIController* ui = UIController::instance;
  if (!ui) {
    engine::Log::Error("GamePlay: no UIController to open the level list");
    return;
  }
  ui->StartFadeScreen([self = engine::Ref<GamePlay>(this), fromWinPopup] {
    if (!self) return;
    if (ListLevel* list = ListLevel::instance) list->OnOpen(false, false);
    // The controller is looked up again here instead of captured, since the raw pointer above
    // might not outlive the fade.
    if (fromWinPopup)
      if (UIController* ui = UIController::instance; ui && ui->winPopup) ui->winPopup->OnClose();
    self->OnClose();
    // From the dialog the won level stays for the next load to replace.
    if (!fromWinPopup)
      if (GameController* controller = GameController::instance) controller->DestroyLevel();
    InterstitialOnLeaving(self->world());
  });
  // Outside the callback: the list music is requested right away, while the main-menu route
  // changes the music inside its callback.
  PlayListMusic();
}

void GamePlay::OnClickBackToMainMenu() {
  UIController* ui = UIController::instance;
  if (!ui) {
    engine::Log::Error("GamePlay: no UIController to return to the main menu");
    return;
  }
  ui->StartFadeScreen([self = engine::Ref<GamePlay>(this)] {
    if (!self) return;
    self->OnClose();
    if (UIController* ui = UIController::instance) ui->BackToMain();  // destroys the level
    if (SoundManager* sound = SoundManager::instance)
      sound->PlayBackgroundSound(sound->listMusicMainMenu);
    InterstitialOnLeaving(self->world());
  });
}

void GamePlay::OnClickSkipLevel() {
  if (GameController* controller = GameController::instance) controller->OnSkipLevelButtonClick();
}

}  // namespace game
