/*
 * Opening the dialog starts tweens and short delays; closing it stops the dialog's own fade and
 * button growth and returns it to its hidden state. The three click handlers that leave the dialog
 * hand the curtain a callback, which changes the level or screen and closes the dialog while the
 * curtain is opaque. Sharing stays in the dialog: it makes a second level object from the template
 * and copies the current look onto it. The controller's level id and last-level state decide which
 * level was won and where the next button leads.
 */
#include "game/screens/win_popup.h"

#include <algorithm>
#include <random>
#include <string>
#include <utility>

#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/bridge.h"
#include "game/audio/sound_manager.h"
#include "game/core/game_controller.h"
#include "game/crosspromo/cross_ads_event.h"
#include "game/persistence/section_settings.h"
#include "game/screens/game_play.h"
#include "game/screens/list_level.h"
#include "game/screens/rate_controller.h"
#include "game/screens/ui_controller.h"
#include "game/util/task_util.h"

namespace game {

namespace {

// One generator serves the whole run. It is seeded on first use, so the order of titles differs
// between launches.
std::mt19937& Random() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

// The level id is read at the time of the call, which for both callers is after NextLevel or
// ReplayLevel has run. FirstLevelWithAds itself already gets an ad; lower ids get none.
void RequestInterstitial(engine::World& world, InterstitialPosition position) {
  GameController* controller = GameController::instance;
  if (!controller || controller->currentLevelID < GameController::FirstLevelWithAds) return;
  if (Bridge* bridge = Bridge::instance(world)) bridge->ShowInterstitial(position);
}

void PlayListMusic() {
  if (SoundManager* sound = SoundManager::instance)
    sound->PlayBackgroundSound(sound->listMusicSelectLevel);
}

void OpenGamePlay() {
  if (UIController* ui = UIController::instance; ui && ui->gamePlay) ui->gamePlay->OnOpen();
}

void OpenLevelList(bool scrollToFirst) {
  UIController* ui = UIController::instance;
  if (ui && ui->listLevel)
    ui->listLevel->OnOpen(scrollToFirst, false);
  else
    engine::Log::Error("WinPopup: no level list to open");
}

// Gives `to` what `from` shows now: which parts are on, where they are, their pictures, colours
// and group alphas. Both trees come from one template, so their objects pair up in order; a part
// that does not pair up (made at run time) is left as the template made it. The root keeps its
// own placement.
void MirrorShownState(engine::GameObject& from, engine::GameObject& to, bool isRoot) {
  if (!isRoot) {
    engine::Transform& source = from.transform();
    engine::Transform& copy = to.transform();
    copy.SetLocalPosition(source.localPosition());
    copy.SetLocalEulerAngles(source.localEulerAngles());
    copy.SetLocalScale(source.localScale());
    to.SetActive(from.activeSelf());
  }
  // Graphics pair by their index on the object, and the shorter list sets the limit, so a surplus
  // graphic on either side is ignored.
  const auto sourceGraphics = from.GetComponents<engine::Graphic>();
  const auto copyGraphics = to.GetComponents<engine::Graphic>();
  for (size_t i = 0; i < std::min(sourceGraphics.size(), copyGraphics.size()); ++i) {
    copyGraphics[i]->SetColor(sourceGraphics[i]->color());
    auto* sourceImage = dynamic_cast<engine::Image*>(sourceGraphics[i]);
    // The colour suits any graphic, but a sprite is copied only when both casts succeed, so texts
    // keep the template's content.
    if (auto* copyImage = dynamic_cast<engine::Image*>(copyGraphics[i]); sourceImage && copyImage)
      copyImage->sprite = sourceImage->sprite;
  }
  if (auto* group = from.GetComponent<engine::CanvasGroup>())
    if (auto* copyGroup = to.GetComponent<engine::CanvasGroup>())
      copyGroup->SetAlpha(group->alpha());
  const auto& sourceChildren = from.transform().children();
  const auto& copyChildren = to.transform().children();
  // Index and name must both match. With 3 template children and a 4th added at run time, index 3
  // is never visited; if the extra child sits in the middle, the later pairs differ in name and
  // their whole subtrees are skipped.
  for (size_t i = 0; i < std::min(sourceChildren.size(), copyChildren.size()); ++i) {
    engine::GameObject& child = sourceChildren[i]->gameObject();
    engine::GameObject& copyChild = copyChildren[i]->gameObject();
    if (child.name == copyChild.name) MirrorShownState(child, copyChild, false);
  }
}

}  // namespace

// With id 8 after an ordinary win the result is 7; after the last level the id has not moved on
// and is returned as it is.
int32_t WinPopup::WonLevel(const GameController& controller) {
  return controller.WonTheLastLevel() ? controller.currentLevelID : controller.currentLevelID - 1;
}

void WinPopup::PrepareArt() {
  // The title has to be set before PrepareTexts so that the text prepared is the one shown. The
  // flag then keeps OnOpen from replacing it.
  PickTitle();
  titlePicked_ = true;
  engine::Renderer::PrepareAll(gameObject());
  engine::Renderer::PrepareTexts(gameObject());
}

void WinPopup::PickTitle() {
  if (!tittle || tittleRandoms.empty()) return;
  // Both bounds are inclusive, hence size - 1: five titles give 0 to 4. An empty list would wrap
  // that bound around, which the return above prevents.
  std::uniform_int_distribution<size_t> pick(0, tittleRandoms.size() - 1);
  tittle->text = tittleRandoms[pick(Random())];
}

void WinPopup::OnOpen() {
  // This comes first because two of the delays below are hosted by this component, and a
  // deactivated host runs no routine.
  gameObject().SetActive(true);
  GameController* controller = GameController::instance;
  if (controller && controller->WonTheLastLevel()) SectionSettings::IsWinAll(true);
  // The exchange reads and clears the flag in one step, so a prepared title serves one opening and
  // the next one picks again unless PrepareArt has run.
  if (!std::exchange(titlePicked_, false)) PickTitle();
  if (SoundManager* sound = SoundManager::instance) {
    sound->ControlBGM();  // the music ducks under the jingle
    sound->PlayRandomAudioClip(sound->listDialogWin);
  }

  auto& tweens = world().Service<engine::Tweens>();
  if (container) tweens.Fade(*container, 1, FadeTime);
  Level* level = controller ? controller->currentLevel.get() : nullptr;
  if (level && level->focusWin && boardShowLevel) {
    engine::Transform& root = level->transform();
    // Example on one axis, for a root starting at scale 1: root 1, focus 3 and board 2 give a
    // target of 2 - 2 * 0.9 = 0.2, and the scaled focus ends at 0.2 + 1.8 = 2, on the board.
    const engine::Vec3 focus = level->focusWin->position();
    const engine::Vec3 board = boardShowLevel->position();
    const engine::Vec3 at = root.position();
    // Scaling about the root by 0.9 brings the focus to root + 0.9 (focus - root); the move
    // puts that point onto the board. With the root at the origin this is board - 0.9 focus.
    tweens.Move(root, board - (focus - at) * BoardScale, ShrinkTime);
    // The effects wait for the shrink to end. The callback holds its own copy of the list and so
    // does not need the dialog itself.
    tweens.Scale(root, BoardScale, ShrinkTime).OnComplete([fx = fxWin] {
      for (const auto& system : fx)
        if (system) system->Play(true);
    });
  }
  // Hosted by the rate controller: the check also runs when the dialog closes sooner.
  TaskUtil::Delay(
      RateController::instance,
      [] {
        if (RateController* rate = RateController::instance) rate->CheckRateStatus();
      },
      RateCheckDelay);
  // The next button grows from 0.5 to 0.75 s after opening, and its completion starts the share
  // button, which is done at 1 s.
  TaskUtil::Delay(
      this,
      [this, &tweens] {
        if (!nextButton) return;
        // The delay may use `this`, since it dies with its host, but the tween's completion is not
        // tied to the host and checks a Ref instead.
        tweens.Scale(nextButton->transform(), 1, ButtonGrowTime)
            .OnComplete([self = engine::Ref<WinPopup>(this), share = shareButton, &tweens] {
              if (self) self->buttonsShown = true;
              if (share) tweens.Scale(share->transform(), 1, ButtonGrowTime);
            });
      },
      ButtonsDelay);
  TaskUtil::Delay(
      this,
      [this] {
        if (crossAds) crossAds->ShowCrossAds();
      },
      CrossAdsDelay);
}

void WinPopup::OnClose() {
  buttonsShown = false;
  auto& tweens = world().Service<engine::Tweens>();
  for (const auto& system : fxWin)
    if (system) system->Stop(true);
  // A dialog closed within its first second still has its reveal running: the fade and the
  // buttons' growth are stopped so that the dialog is closed with alpha 0 and buttons at 0.
  if (container) {
    // The kill precedes the reset, because a fade still running would write its own alpha over the
    // 0.
    tweens.Kill(container.get());
    container->SetAlpha(0);
  }
  if (levelPlay) {
    engine::Transform& t = levelPlay->transform();
    tweens.Kill(&t);
    t.SetLocalScale({1, 1, 1});
    t.SetLocalPosition({0, 0, 0});
  }
  for (const auto& button : {shareButton, nextButton})
    if (button) {
      tweens.Kill(&button->transform());
      button->transform().SetLocalScale({0, 0, 0});
    }
  if (UIController* ui = UIController::instance; ui && ui->captureCanvasObj)
    ui->captureCanvasObj->SetActive(false);
  if (crossAds) crossAds->HideCrossAds();
  // Deactivation also drops the delays still waiting on this component, such as the button reveal.
  // The rate check has another host and goes on.
  gameObject().SetActive(false);
}

void WinPopup::OnClickNextLevel() {
  UIController* ui = UIController::instance;
  if (!ui) {
    engine::Log::Error("WinPopup: no UIController for the next level");
    return;
  }
  ui->StartFadeScreen([self = engine::Ref<WinPopup>(this)] {
    if (!self) return;
    if (GameController* controller = GameController::instance) {
      // After the last level there is nothing to load, so the list opens scrolled to its start and
      // its music replaces the level's; no ad is requested on this path.
      if (!controller->WonTheLastLevel()) {
        controller->NextLevel();
        RequestInterstitial(self->world(), InterstitialPosition::NextButtonClick);
        OpenGamePlay();
      } else {
        OpenLevelList(true);
        PlayListMusic();
      }
    }
    self->OnClose();
  });
}

void WinPopup::OnClickReplayLevel() {
  UIController* ui = UIController::instance;
  if (!ui) {
    engine::Log::Error("WinPopup: no UIController for the replay");
    return;
  }
  ui->StartFadeScreen([self = engine::Ref<WinPopup>(this)] {
    if (!self) return;
    if (GameController* controller = GameController::instance) {
      // No last-level case is needed here, as the same call serves whichever level was won.
      controller->ReplayLevel();
      RequestInterstitial(self->world(), InterstitialPosition::ReplayButtonClick);
      OpenGamePlay();
    }
    self->OnClose();
  });
}

void WinPopup::OnClickSelectLevel() {
  UIController* ui = UIController::instance;
  if (!ui) {
    engine::Log::Error("WinPopup: no UIController for the level list");
    return;
  }
  // Asked for before the curtain starts, which leaves the 0.45 s of its closing for the
  // preparation before the list opens.
  if (ui->listLevel) ui->listLevel->PrepareArt();
  ui->StartFadeScreen([self = engine::Ref<WinPopup>(this)] {
    // The list opens even if the dialog is gone by now. The level is destroyed last, after the
    // dialog has closed.
    OpenLevelList(false);
    if (self) self->OnClose();
    if (GameController* controller = GameController::instance) controller->DestroyLevel();
  });
  // These two run at the click, not behind the curtain, so the slot disappears and the music
  // changes while the curtain is still closing.
  if (crossAds) crossAds->HideCrossAds();
  PlayListMusic();
}

void WinPopup::OnClickShare() {
  GameController* controller = GameController::instance;
  UIController* ui = UIController::instance;
  Level* level = controller ? controller->currentLevel.get() : nullptr;
  // A level can only come from a controller, so the second test may read the controller without
  // checking it.
  if (!level || !controller->captureParent) {
    engine::Log::Error("WinPopup: no solved level or capture parent, nothing is shared");
    return;
  }
  // The engine copies objects from their template: the copy is the won level's template, made
  // to show what the level shows now.
  const std::string path =
      std::string(GameController::LevelPath) + std::to_string(WonLevel(*controller));
  // The path uses WonLevel because the current id usually names the following level already: with
  // id 8 the template of level 7 is the one to copy.
  engine::GameObject* copy =
      world().Service<engine::Templates>().Instantiate(path, controller->captureParent);
  if (!copy) return;  // the template's fault is logged
  MirrorShownState(level->gameObject(), *copy, true);
  // The mirroring left the root's placement alone, so its scale and offsets are set here, relative
  // to the capture parent.
  copy->transform().SetLocalScale({1, 1, 1});
  auto& rect = engine::RectTransform::Of(*copy);
  rect.SetOffsetMin({0, 0});
  rect.SetOffsetMax({0, 0});

  if (ui && ui->captureCanvasObj) ui->captureCanvasObj->SetActive(true);
  // Hosted by the dialog: if it closes within the 0.05 s, the capture is dropped and OnClose
  // switches the canvas off again.
  TaskUtil::Delay(
      this,
      [] {
        if (GameController* controller = GameController::instance) controller->CaptureShare();
      },
      ShareCaptureDelay);
}

}  // namespace game
