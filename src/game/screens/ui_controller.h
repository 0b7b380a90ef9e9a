#pragma once
// UIController: the screen controller of the game, one per scene, reachable through `instance`.
// It chooses the first screen at launch, owns the main menu with its settings group, the curtain
// that every screen change closes and opens again, and the dimming panel behind dialogs, and it
// links the other screens and the objects other parts of the game switch through it.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "game/core/play_screens.h"

namespace game {

class CrossAdsEvent;
class GamePlay;
class ListLevel;
class WinPopup;

class UIController : public engine::Component, public PlayScreens {
 public:
  static inline UIController* instance = nullptr;

  engine::Ref<ListLevel> listLevel;                   // the level list
  engine::Ref<WinPopup> winPopup;                     // the win dialog
  engine::Ref<engine::GameObject> hintObj;            // the in-game hint button
  engine::Ref<engine::GameObject> captureCanvasObj;   // the canvas of the shared picture
  engine::Ref<engine::Image> panelPopup;              // dims the screen behind dialogs
  engine::Ref<engine::GameObject> menuObj;            // the main menu; active while shown
  engine::Ref<engine::Image> fadeScreen;              // the curtain
  engine::Ref<CrossAdsEvent> crossAds;                // the main menu's cross-promotion slot
  engine::Ref<GamePlay> gamePlay;                     // the in-game panel
  std::vector<engine::Transform*> listSettingButton;  // the settings group, in restart order
  engine::Ref<engine::Image> musicImage;
  std::string musicEnableSprite, musicDisableSprite;
  engine::Ref<engine::Image> soundImage;
  std::string soundEnableSprite, soundDisableSprite;
  bool settingGroupShowing = false;  // shown or being shown
  bool isPlaySettingAnim = false;    // a show or hide animation is under way

  // The curtain: in over 0.45 s, then EndFadeScreen and `callback` while it is opaque.
  void StartFadeScreen(engine::Callback callback);
  // The curtain out over 0.45 s, then its object off.
  void EndFadeScreen();
  void HideMainMenu();
  // Behind the curtain, from the level list: the menu with its settings hidden, no level.
  void BackToMain();
  void OnPlayButtonClick();
  void OnClickSelectLevel();

  // The dimming panel.
  void FadeInPanel();
  void FadeInPanelForLoading();
  void FadeOutPanel();
  // Per-frame fades of an image's alpha: from 0 up to `target`, and from its alpha down to 0.
  engine::Routine FadeIn(float target, engine::Ref<engine::Image> image, float time,
                         engine::Callback callback);
  engine::Routine FadeOut(engine::Ref<engine::Image> image, float time,
                          engine::Callback onComplete);

  // The settings group: show, hide, hide at once.
  void ZoomOutSetting();
  void ZoomInSetting();
  void ResetZoomSetting();
  void UpdateMusicState();
  void UpdateSoundState();
  void OnSettingButtonClick();
  void OnMusicButtonClick();
  void OnSoundButtonClick();

  // What the play asks of the screens.
  engine::GameObject* hintButton() override { return hintObj.get(); }
  void ShowLevelName(int32_t levelId) override;
  void ShowMissingText(std::string_view key) override;
  void PrepareWinDialog() override;
  void OpenWinDialog() override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;  // the back key, the end of the first run's start
  void OnDestroy() override;

 private:
  void PlaySettingAnimation(bool show);
  void ShowCrossAds();
  void HideCrossAds();

  bool firstRunPending_ = false;  // the first run began, its consent choice is not made yet
};

}  // namespace game
