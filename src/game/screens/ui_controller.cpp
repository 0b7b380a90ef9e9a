/*
 * Moves the player between the main menu, the level list and the game, and runs what lies over
 * them: the curtain, the dimming panel, the settings buttons and the cross-promotion. Start picks
 * the first screen from the saved progress. Later moves pass a callback to StartFadeScreen, which
 * draws the curtain, starts opening it again and runs the callback to swap the screens. Curtain
 * fades are tweens and panel fades are routines; both go on after the call that starts them, so
 * they hold Refs to what they change.
 */
#include "game/screens/ui_controller.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/text/strings.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "game/audio/sound_manager.h"
#include "game/consent/consent.h"
#include "game/core/game_controller.h"
#include "game/crosspromo/cross_ads_event.h"
#include "game/persistence/section_settings.h"
#include "game/screens/back_key.h"
#include "game/screens/game_play.h"
#include "game/screens/list_level.h"
#include "game/screens/win_popup.h"
#include "game/util/task_util.h"

namespace game {

namespace {
constexpr float kCurtainTime = 0.45f;
constexpr float kSettingLock = 0.5f;
constexpr float kCrossAdsDelay = 0.5f;
// 190 / 255 is about 0.745 and 150 / 255 about 0.588, so the loading panel dims less. The f suffix
// keeps these from being integer divisions, which would give 0.
constexpr float kPanelAlpha = 190 / 255.f;
constexpr float kLoadingPanelAlpha = 150 / 255.f;
}  // namespace

void UIController::Awake() {
  // The first controller to wake keeps the place, unlike ListLevel, where the last one takes it.
  // OnDestroy clears only what still points here.
  if (!instance) instance = this;
  if (!PlayScreens::current) PlayScreens::current = this;
  world().clock().targetFrameRate = 60;
}

void UIController::OnDestroy() {
  if (instance == this) instance = nullptr;
  if (PlayScreens::current == this) PlayScreens::current = nullptr;
}

void UIController::ShowLevelName(int32_t levelId) {
  if (gamePlay && gamePlay->levelName)
    gamePlay->levelName->text = engine::Strings::Format("level.title", {std::to_string(levelId)});
}

void UIController::ShowMissingText(std::string_view key) {
  if (gamePlay) gamePlay->ShowMissingText(key);
}

void UIController::PrepareWinDialog() {
  if (winPopup) winPopup->PrepareArt();
  // The dialog leads on through the curtain, to the next level or to the list.
  if (fadeScreen) engine::Renderer::Prepare(*fadeScreen);
}

void UIController::OpenWinDialog() {
  if (gamePlay) gamePlay->OnClose();
  if (winPopup) winPopup->OnOpen();
}

void UIController::Start() {
  UpdateMusicState();
  UpdateSoundState();
  SoundManager* sound = SoundManager::instance;
  GameController* controller = GameController::instance;
  if (SectionSettings::FirstOpen()) {
    // The first run goes straight into the current level, level 1 for a new player. It counts
    // as done once the consent panel over it has its answer: a player who leaves before that
    // starts the same way next time.
    firstRunPending_ = true;
    HideMainMenu();
    if (gamePlay) gamePlay->OnOpen();
    if (sound) sound->PlayBackgroundSound(sound->listMusicGamePlay);
    if (controller) controller->LoadLevel(controller->currentLevelID);
  } else if (controller && controller->currentLevelID == SectionSettings::TotalLevel()) {
    // A player whose current level is the last one starts in the list, at its first row.
    if (listLevel) listLevel->OnOpen(true, false);
    if (sound) sound->PlayBackgroundSound(sound->listMusicSelectLevel);
    HideMainMenu();
  } else if (sound) {
    sound->PlayBackgroundSound(sound->listMusicMainMenu);
  }
  TaskUtil::Delay(
      this, [this] { ShowCrossAds(); }, kCrossAdsDelay);
}

void UIController::Update() {
  // Asked every frame while pending, because the answer may come at any time after Start; clearing
  // the flag keeps the setting from being written again each frame.
  if (firstRunPending_ && Consent::Chosen()) {
    firstRunPending_ = false;
    SectionSettings::FirstOpen(false);
  }
  if (world().input().TakeBack()) GoBack(*this);
}

void UIController::StartFadeScreen(engine::Callback callback) {
  engine::Image* curtain = fadeScreen.get();
  if (!curtain) {
    // Without a curtain the move still happens, at once.
    engine::Log::Error("UIController: no curtain, the screen changes without it");
    if (callback) callback();
    return;
  }
  curtain->gameObject().SetActive(true);
  world()
      .Service<engine::Tweens>()
      .Fade(*curtain, 1, kCurtainTime)
      .SetEase(engine::Ease::InBack)
      .OnComplete([self = engine::Ref<UIController>(this), callback = std::move(callback)] {
        if (self) self->EndFadeScreen();
        if (callback) callback();
      });
}

void UIController::EndFadeScreen() {
  engine::Image* curtain = fadeScreen.get();
  if (!curtain) return;
  world()
      .Service<engine::Tweens>()
      .Fade(*curtain, 0, kCurtainTime)
      .SetEase(engine::Ease::OutBack)
      .OnComplete([curtain = fadeScreen] {
        if (curtain) curtain->gameObject().SetActive(false);
      });
}

void UIController::HideMainMenu() {
  if (menuObj) menuObj->SetActive(false);
}

// Only the menu and the level are handled here; closing the list is left to the caller, as
// ListLevel::OnClickBackToMainMenu does.
void UIController::BackToMain() {
  if (menuObj) menuObj->SetActive(true);
  ResetZoomSetting();
  if (GameController* controller = GameController::instance) controller->DestroyLevel();
  ShowCrossAds();
}

void UIController::OnPlayButtonClick() {
  SoundManager* sound = SoundManager::instance;
  if (sound) sound->PlayAudioClip(sound->playButton);
  StartFadeScreen([self = engine::Ref<UIController>(this)] {
    if (GameController* controller = GameController::instance)
      controller->LoadLevel(controller->currentLevelID);
    if (!self) return;
    self->HideMainMenu();
    if (self->gamePlay) self->gamePlay->OnOpen();
  });
  // Music and cross-promotion change at the press, without waiting for the curtain.
  if (sound) sound->PlayBackgroundSound(sound->listMusicGamePlay);
  HideCrossAds();
}

void UIController::OnClickSelectLevel() {
  // Asked for before the curtain starts, so that its 0.45 s can be used for making the pictures.
  if (listLevel) listLevel->PrepareArt();
  StartFadeScreen([self = engine::Ref<UIController>(this)] {
    if (!self) return;
    self->HideMainMenu();
    if (self->listLevel) self->listLevel->OnOpen(false, true);
  });
  if (SoundManager* sound = SoundManager::instance)
    sound->PlayBackgroundSound(sound->listMusicSelectLevel);
  HideCrossAds();
}

void UIController::FadeInPanel() {
  if (!panelPopup) return;
  panelPopup->gameObject().SetActive(true);
  StartRoutine(FadeIn(kPanelAlpha, panelPopup, 0.2f, nullptr));
}

void UIController::FadeInPanelForLoading() {
  if (!panelPopup) return;
  panelPopup->gameObject().SetActive(true);
  StartRoutine(FadeIn(kLoadingPanelAlpha, panelPopup, 0.1f, nullptr));
}

void UIController::FadeOutPanel() {
  if (!panelPopup) return;
  StartRoutine(FadeOut(panelPopup, 0.2f, [panel = panelPopup] {
    if (panel) panel->gameObject().SetActive(false);
  }));
}

// image and callback are taken by value because the routine goes on after its caller has returned,
// when references would dangle. The alpha climbs from 0 whatever it was before: 0.1 s into a fade
// of 0.2 s to 0.745 it is about 0.373. A time of 0 skips the loop and sets target at once. If the
// image dies on the way, callback is not called.
engine::Routine UIController::FadeIn(float target, engine::Ref<engine::Image> image, float time,
                                     engine::Callback callback) {
  if (!image) co_return;
  engine::Color color = image->color();
  float t = 0;
  while (t < time) {
    color.a = target * (t / time);  // lerp(0, target, t / time)
    image->SetColor(color);
    t += world().clock().deltaTime;
    co_await engine::NextFrame{};
    if (!image) co_return;
  }
  color.a = target;
  image->SetColor(color);
  if (callback) callback();
}

// Unlike FadeIn, this starts from the image's present alpha, and t is the share of time gone by,
// from 0 to 1, instead of seconds.
engine::Routine UIController::FadeOut(engine::Ref<engine::Image> image, float time,
                                      engine::Callback onComplete) {
  if (!image) co_return;
  const float a0 = image->alpha();
  float t = 0;
  while (true) {
    engine::Color color = image->color();
    color.a = a0 + (0 - a0) * std::min(t, 1.0f);
    image->SetColor(color);
    co_await engine::NextFrame{};
    if (!image) co_return;
    // A frame of 0.05 s in a fade of 0.2 s adds 0.25; a time of 0 adds 1 and ends the fade after a
    // single frame.
    t += time > 0 ? world().clock().deltaTime / time : 1;
    if (t >= 1) break;
  }
  // The loop ends without writing alpha 0, so taking the image off the screen falls to onComplete;
  // FadeOutPanel switches the panel off there.
  if (onComplete) onComplete();
}

void UIController::PlaySettingAnimation(bool show) {
  // The group counts as open or closed from the start of the animation, while the second flag
  // makes OnSettingButtonClick ignore presses for 0.5 s.
  settingGroupShowing = show;
  isPlaySettingAnim = true;
  auto& tweens = world().Service<engine::Tweens>();
  for (engine::Transform* button : listSettingButton)
    if (button) tweens.RestartById(button, show ? "Out" : "In");
  TaskUtil::Delay(
      this, [this] { isPlaySettingAnim = false; }, kSettingLock);
}

void UIController::ZoomOutSetting() { PlaySettingAnimation(true); }

void UIController::ZoomInSetting() { PlaySettingAnimation(false); }

// Puts the group in its closed state without an animation and releases the lock, so the settings
// button answers as soon as the main menu is back.
void UIController::ResetZoomSetting() {
  settingGroupShowing = false;
  isPlaySettingAnim = false;
  for (engine::Transform* button : listSettingButton)
    if (button) button->SetLocalScale({0, 0, 0});
}

void UIController::UpdateMusicState() {
  SoundManager* sound = SoundManager::instance;
  if (musicImage && sound)
    musicImage->sprite = sound->MusicEnable() ? musicEnableSprite : musicDisableSprite;
}

void UIController::UpdateSoundState() {
  SoundManager* sound = SoundManager::instance;
  if (soundImage && sound)
    soundImage->sprite = sound->SoundEnable() ? soundEnableSprite : soundDisableSprite;
}

void UIController::OnSettingButtonClick() {
  if (isPlaySettingAnim) return;
  if (settingGroupShowing)
    ZoomInSetting();
  else
    ZoomOutSetting();
}

void UIController::OnMusicButtonClick() {
  SoundManager* sound = SoundManager::instance;
  if (!sound) return;
  // The setting is flipped first, since UpdateMusicState chooses the picture by reading it back.
  sound->MusicEnable(!sound->MusicEnable());
  UpdateMusicState();
  sound->UpdateSoundBG();
}

void UIController::OnSoundButtonClick() {
  SoundManager* sound = SoundManager::instance;
  if (!sound) return;
  // Only the picture follows this setting here; the background music is not refreshed as in
  // OnMusicButtonClick.
  sound->SoundEnable(!sound->SoundEnable());
  UpdateSoundState();
}

void UIController::ShowCrossAds() {
  if (crossAds) crossAds->ShowCrossAds();
}

void UIController::HideCrossAds() {
  if (crossAds) crossAds->HideCrossAds();
}

}  // namespace game
