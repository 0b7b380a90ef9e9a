// GameController: creation, start, the stroke capture, the win test and the win sequence.
#include "game/core/game_controller.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "game/ads/bridge.h"
#include "game/audio/sound_manager.h"
#include "game/core/missed_stroke.h"
#include "game/core/play_screens.h"
#include "game/persistence/section_settings.h"
#include "game/util/input_util.h"
#include "game/util/task_util.h"

namespace game {

namespace {
constexpr float kSampleSpacingSquared = 0.0009f;  // 0.03 world units between samples
constexpr float kStrokeDepth = 80;
constexpr float kWinRatio = 0.85f;
constexpr double kStoreRetrySeconds = 10;  // between tries to store progress kept unsaved
}  // namespace

void GameController::Awake() {
  world().input().multiTouchEnabled = false;  // only the first finger is seen
  instance = this;
  // Written before the current level is read below, so the switch already takes effect in this
  // run.
  if (unlockAllLevel) {
    SectionSettings::BiggestPlayLevel(SectionSettings::TotalLevel());
    SectionSettings::CurrentLevel(SectionSettings::TotalLevel());
  }
  currentLevelID = SectionSettings::CurrentLevel();
  // A saved number outside the levels (a damaged or edited store) would open an empty level.
  const int32_t playable = std::clamp(currentLevelID, 1, SectionSettings::TotalLevel());
  // With 50 levels, a saved 0 plays level 1 and a saved 60 plays level 50. Only the member is
  // corrected here; the stored number stays until progress is next saved.
  if (playable != currentLevelID) {
    engine::Log::Error("Saved level " + std::to_string(currentLevelID) + " is outside 1 to " +
                       std::to_string(SectionSettings::TotalLevel()) + "; level " +
                       std::to_string(playable) + " is played instead");
    currentLevelID = playable;
  }
}

void GameController::Start() {
  if (line) line->SetPositionCount(0);
  isMousePressed = false;
  pointsList.clear();
  ApplyScreenShapeRule();
  // The level the player goes on with: its pictures are made while the first screen shows.
  if (levelParent) PrepareLevelArt(currentLevelID);
}

void GameController::OnDestroy() {
  // Another controller may have taken over the pointer in its Awake; it must not be cleared then.
  if (instance == this) instance = nullptr;
}

void GameController::Update() {
  // Progress a failed commit kept is stored again every few seconds until the store takes it.
  const double now = world().clock().unscaledTime;
  if (!SectionSettings::HasUnsaved()) {
    storeRetryAt = now + kStoreRetrySeconds;
  } else if (now >= storeRetryAt) {
    storeRetryAt = now + kStoreRetrySeconds;
    SectionSettings::StoreUnsaved();
  }

  // Without a level (none loaded yet, or its template failed) there is nothing to draw on.
  if (currentState != State::Play || !currentLevel || !line) return;
  engine::InputState& input = world().input();

  if (input.GetMouseButtonDown(0) && !InputUtil::IsPointerOverUIElement(world()) &&
      !isMousePressed && !InputUtil::CheckTouchUI(world())) {
    isMousePressed = true;
    line->SetPositionCount(0);
    pointsList.clear();
    sampleInside.clear();
    ShowPencil();
  } else if (input.GetMouseButton(0) && isMousePressed) {
    engine::Camera* camera = engine::Camera::main(world());
    if (!camera) return;
    const engine::Vec2 screen = input.mousePosition();
    const engine::Vec3 w = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    mousePos = {w.x, w.y, kStrokeDepth};
    FocusPencil({w.x, w.y});
    const int count = line->positionCount();
    if (count > 0) {
      const engine::Vec3 d = mousePos - line->GetPosition(count - 1);
      if (d.x * d.x + d.y * d.y + d.z * d.z <= kSampleSpacingSquared) return;
    }
    pointsList.push_back(mousePos);
    line->SetPositionCount(static_cast<int>(pointsList.size()));
    line->SetPosition(static_cast<int>(pointsList.size()) - 1, mousePos);
    const bool inside = HasContainDrawBox(currentLevel->drawBoxCollider.get(), mousePos);
    sampleInside.push_back(inside);
    if (inside) ++totalPointInside;
    if (SoundManager* sound = SoundManager::instance) sound->PlaySoundDraw();
  } else if (input.GetMouseButtonUp(0) && isMousePressed) {
    isMousePressed = false;
    if (line->positionCount() > 2) {
      CheckWin();
      if (currentState == State::Play) {  // the stroke missed
        MissedStroke::Show(*line, sampleInside, MissedCheckpoints());
        currentLevel->SayWhatIsMissing();
      }
    }
    totalPointInside = 0;
    line->SetPositionCount(0);
    if (currentLevel) currentLevel->ResetHintPass();
    HidePencil();
  }
}

Bridge* GameController::bridge() const {
  Bridge* found = Bridge::instance(world());
  if (!found) engine::Log::Error("GameController: no Bridge in the scene");
  return found;
}

std::vector<MissedStroke::Ring> GameController::MissedCheckpoints() const {
  std::vector<MissedStroke::Ring> rings;
  for (const auto& hint : currentLevel->listLevelHint) {
    if (!hint || hint->pass) continue;
    auto* collider = hint->gameObject().GetComponent<engine::Collider2D>();
    if (!collider) continue;
    const engine::Aabb box = collider->LocalBounds();
    const engine::Affine2& toWorld = hint->transform().localToWorld();
    const engine::Vec2 centre = toWorld.Apply((box.min + box.max) * 0.5f);
    const float radius = toWorld.ApplyVector({(box.max.x - box.min.x) * 0.5f, 0}).Length();
    rings.push_back({centre, radius});
  }
  return rings;
}

// A cast from the point to itself finds the colliders lying under it. Checkpoints and markers
// already passed are skipped, so each reacts once per stroke, but their colliders still count for
// the result.
bool GameController::HasContainDrawBox(engine::Collider2D*, engine::Vec3 point) {
  const engine::Vec2 p{point.x, point.y};
  const std::vector<engine::Collider2D*> hits =
      world().Service<engine::Physics2D>().LinecastAll(p, p);
  for (engine::Collider2D* hit : hits) {
    if (!hit) continue;
    engine::GameObject& object = hit->gameObject();
    if (object.CompareTag(LevelHint::Tag)) {
      if (auto* hint = object.GetComponent<LevelHint>(); hint && !hint->pass)
        hint->UpdateWhenCollision();
    } else if (object.CompareTag(HintDot::Tag)) {
      if (auto* dot = object.GetComponent<HintDot>(); dot && !dot->pass) dot->UpdateWhenCollision();
    }
  }
  return !hits.empty();
}

void GameController::CheckWin() {
  const float ratio =
      static_cast<float>(totalPointInside) / static_cast<float>(line->positionCount());
  if (ratio < kWinRatio || !currentLevel->PassAllHint()) return;
  currentState = State::Menu;
  currentLevel->HideHint();
  TaskUtil::Delay(
      this,
      [this] {
        if (line) line->SetPositionCount(0);
      },
      0.1f);
  if (PlayScreens* screens = PlayScreens::current) {
    if (engine::GameObject* hint = screens->hintButton()) hint->SetActive(false);
    screens->ShowMissingText("");
  }
  if (SoundManager* sound = SoundManager::instance) sound->PlayDrawTrue();
  DOWin();
}

void GameController::DOWin() {
  if (!currentLevel) {
    engine::Log::Error("GameController: no level is loaded, there is nothing to win");
    return;
  }
  // The dialog opens a second after the level's own win animation: its pictures are made now.
  // The level's own pictures that show from now on, and the next level's, were made when it
  // was loaded, maybe long ago: asked for again, they are the last a full picture cache lets go.
  if (PlayScreens* screens = PlayScreens::current) screens->PrepareWinDialog();
  PrepareLevelArt(currentLevelID);
  // The progress is committed before anything reports the win.
  const int32_t wonLevelID = currentLevelID;
  NextLevelData();
  if (currentLevelID != wonLevelID) PrepareLevelArt(currentLevelID);
  currentLevel->Win([this] {
    TaskUtil::Delay(
        this,
        [] {
          if (PlayScreens* screens = PlayScreens::current) screens->OpenWinDialog();
        },
        1);
    if (currentLevelID > FirstLevelWithAds)  // the won level is FirstLevelWithAds or later
      if (Bridge* ads = bridge()) ads->ShowInterstitial(InterstitialPosition::ShowWinPopup);
  });
  if (Bridge* ads = bridge()) ads->SendEventCompleteLevel(wonLevelID);
}

void GameController::ShowPencil() {
  if (!showPencil || !pencil) return;
  auto& tweens = world().Service<engine::Tweens>();
  engine::Image& image = *pencil;
  engine::Transform& t = image.transform();
  image.gameObject().SetActive(true);
  // The fade is keyed by the image and the swing by its transform, so both must be killed.
  // Otherwise the fade-out of a quick previous stroke would work against the new fade-in.
  tweens.Kill(&image);
  tweens.Kill(&t);
  t.SetEulerAngles({0, 0, -5});
  // Once visible, the pencil swings between -5 and 5 degrees, half a second each way, until its
  // transform's tweens are killed.
  tweens.Fade(image, 1, 0.1f).OnComplete([&tweens, &t] {
    tweens.Rotate(t, {0, 0, 5}, 0.5f, engine::RotateMode::Fast)
        .SetLoops(-1, engine::LoopType::Yoyo);
  });
}

void GameController::FocusPencil(engine::Vec2 pos) {
  if (!showPencil || !pencil) return;
  pencil->transform().SetPosition({pos.x, pos.y, 0});
}

void GameController::HidePencil() {
  if (!showPencil || !pencil) return;
  auto& tweens = world().Service<engine::Tweens>();
  engine::Image& image = *pencil;
  // The object is switched off only after the fade, so the pencil does not vanish abruptly; the
  // swing stops at once.
  tweens.Fade(image, 0, 0.1f).OnComplete([&tweens, &image] {
    tweens.Kill(&image);
    image.gameObject().SetActive(false);
  });
  tweens.Kill(&image.transform());
}

}  // namespace game
