#pragma once
// WinPopup: the dialog that follows a won level. Opening it shrinks the level onto its board,
// fades the content in, plays the celebration effects and a jingle, reveals the buttons one by
// one, shows the cross-promotion slot and asks the rate prompt whether it is due. Its buttons
// lead to the next level, a replay, the level list, or a shared picture of the solved level.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

namespace game {

class CrossAdsEvent;
class GameController;

class WinPopup : public engine::Component {
 public:
  static constexpr float FadeTime = 1;          // the content's fade-in
  static constexpr float BoardScale = 0.9f;     // the level's scale on the board
  static constexpr float ShrinkTime = 0.5f;     // the level's move onto the board
  static constexpr float CrossAdsDelay = 0.1f;  // the cross-promotion slot's request
  static constexpr float RateCheckDelay = 0.25f;
  static constexpr float ButtonsDelay = 0.5f;  // the next button, then the share button, grow
  static constexpr float ButtonGrowTime = 0.25f;
  static constexpr float ShareCaptureDelay = 0.05f;  // the copy is laid out before the capture

  engine::Ref<engine::CanvasGroup> container;              // the content's alpha; 0 while closed
  engine::Ref<engine::GameObject> levelPlay;               // reset to scale 1 and position 0
  engine::Transform* boardShowLevel = nullptr;             // the board the won level is shown on
  engine::Ref<engine::Text> tittle;                        // the dialog's title
  std::vector<engine::Ref<engine::ParticleSystem>> fxWin;  // celebration effects
  engine::Ref<engine::GameObject> shareButton;             // scale 0 while closed
  engine::Ref<engine::GameObject> nextButton;              // scale 0 while closed
  engine::Ref<CrossAdsEvent> crossAds;                     // the cross-promotion slot
  std::vector<std::string> tittleRandoms;                  // titles to pick from
  bool buttonsShown = false;  // the next button has grown: the back key may leave the dialog

  // Opens and animates the dialog over 1 s.
  void OnOpen();
  // Has the device make the dialog's pictures (off the main thread) before it opens, and its
  // texts, the title picked already, so that its first frames rasterise nothing.
  void PrepareArt();
  // Resets and hides the dialog: effects stopped, content transparent, buttons at scale 0.
  void OnClose();
  // Behind the curtain: the next level, or the level list after the last level.
  void OnClickNextLevel();
  // Behind the curtain: the won level again.
  void OnClickReplayLevel();
  // Behind the curtain: the level list near the next level; the level is destroyed.
  void OnClickSelectLevel();
  // A copy of the solved level on the capture canvas, then its picture to the share sheet.
  void OnClickShare();

  // The level just won, from the controller's state while the dialog is open: currentLevelID
  // is the level after it, except after the last level.
  static int32_t WonLevel(const GameController& controller);

 private:
  void PickTitle();
  bool titlePicked_ = false;  // by PrepareArt, for the next opening
};

}  // namespace game
