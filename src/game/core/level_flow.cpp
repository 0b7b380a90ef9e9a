// GameController: loading, reloading and leaving levels, progress, skip and hint requests, and
// the share screenshot.
#include <algorithm>
#include <optional>
#include <string>

#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/ads/bridge.h"
#include "game/audio/sound_manager.h"
#include "game/core/game_controller.h"
#include "game/core/image_capturing.h"
#include "game/core/play_screens.h"
#include "game/persistence/section_settings.h"
#include "game/util/task_util.h"

namespace game {

namespace {

constexpr float kSquareishAspect = 0.56f;  // 9:16 rounded: the scene's own scaling is kept

// Keeps a number within 0 and the last level: with 50 levels, 51 becomes 50.
int32_t ClampLevel(int32_t level) { return std::clamp(level, 0, SectionSettings::TotalLevel()); }

engine::GameObject* HintButton() {
  PlayScreens* screens = PlayScreens::current;
  return screens ? screens->hintButton() : nullptr;
}

}  // namespace

// Falls back to the screen's own proportions when there is no main camera. A 1080 by 1920 screen
// gives 0.5625, rounded to 0.56.
float GameController::CurrentScreenAspect() const {
  float aspect;
  if (engine::Camera* camera = engine::Camera::main(world()))
    aspect = camera->aspect();
  else
    aspect =
        static_cast<float>(world().screen().width) / static_cast<float>(world().screen().height);
  return TaskUtil::Round(aspect, 2);
}

void GameController::ApplyScreenShapeRule() {
  const float a = CurrentScreenAspect();
  // The exact comparison relies on the aspect having been rounded to two decimals. A 1080 by 2400
  // phone gives 0.45 and matches by width (0); a 1536 by 2048 tablet gives 0.75 and matches by
  // height (1).
  if (a == kSquareishAspect) return;
  const float match =
      a < kSquareishAspect ? 0.0f : 1.0f;  // taller phones by width, tablets by height
  if (canvasScaler) canvasScaler->matchWidthOrHeight = match;
  if (captureCanvasScaler) captureCanvasScaler->matchWidthOrHeight = match;
}

void GameController::LoadLevel(int32_t id) {
  SectionSettings::StoreUnsaved();  // progress an earlier commit could not store
  currentState = State::Play;
  if (PlayScreens* screens = PlayScreens::current) {
    screens->ShowLevelName(id);
    screens->ShowMissingText("");  // said again after this level's own first miss
  }
  const std::string path = std::string(LevelPath) + std::to_string(id);
  const int32_t previous = artLevelID;
  artLevelID = id;
  DestroyLevel();

  engine::GameObject* object = world().Service<engine::Templates>().Instantiate(path, levelParent);
  Level* level = object ? object->GetComponent<Level>() : nullptr;
  if (object && !level) world().DestroyImmediate(object);
  currentLevelID = id;
  playBeforeLastLevel = id == SectionSettings::TotalLevel() - 1;
  if (!level) {
    // A missing or broken template: the screen stays empty but usable (the level list and the
    // menu still work), nothing is drawn, hinted or skipped, and progress is left as it was.
    engine::Log::Error("Level could not be loaded: " + path);
    currentLevel = nullptr;
    if (engine::GameObject* hint = HintButton()) hint->SetActive(false);
    return;
  }
  object->name = "Level_" + std::to_string(id);
  currentLevelObject = object;
  currentLevel = level;

  if (engine::GameObject* hint = HintButton()) {
    if (auto* button = hint->GetComponent<engine::Button>()) button->interactable = true;
    hint->SetActive(true);
  }
  if (currentLevelID <= 2) {
    // The first levels show their hint by themselves and offer no hint button.
    if (engine::GameObject* hint = HintButton()) hint->SetActive(false);
    TaskUtil::Delay(
        this,
        [this] {
          if (currentLevel) currentLevel->UseHint();
        },
        0.25f);
  }
  if (Bridge* ads = bridge()) ads->SendEventLoadLevel(currentLevelID);
  // This level's pictures are made on the device's workers (those not made ahead) while the
  // first frame is prepared, and the next level's while this one is played.
  // The last level has no next one.
  const int32_t next = id < SectionSettings::TotalLevel() ? id + 1 : id;
  PrepareLevelArt(id);
  if (next != id) PrepareLevelArt(next);
  if (previous && previous != id && previous != next) ReleaseLevelArt(previous, {id, next});
}

void GameController::ReleaseLevelArt(int32_t id, std::initializer_list<int32_t> kept) {
  platform::RenderDevice* device = world().Service<engine::RenderContext>().device;
  if (!device) return;
  auto pictures = [this](int32_t level) {
    return engine::Renderer::TemplatePictures(world(),
                                              std::string(LevelPath) + std::to_string(level));
  };
  // Levels may share picture files, so the files still needed are collected first and only the
  // others of the old level are released.
  std::vector<std::string> keep;
  for (int32_t level : kept)
    for (std::string& file : pictures(level)) keep.push_back(std::move(file));
  for (const std::string& file : pictures(id))
    if (std::find(keep.begin(), keep.end(), file) == keep.end()) device->ReleaseImage(file);
}

// levelParent must be set, as it is used unchecked. Its canvas is passed on for the preparation;
// without a canvas above it nothing is prepared.
void GameController::PrepareLevelArt(int32_t id) {
  if (auto* canvas = levelParent->gameObject().GetComponentInParent<engine::Canvas>())
    engine::Renderer::PrepareTemplate(world(), std::string(LevelPath) + std::to_string(id),
                                      *canvas);
}

void GameController::DestroyLevel() {
  if (currentLevelObject) world().Destroy(currentLevelObject.get());
  // Goes through a copy of the child list, so that destroying the children cannot disturb the
  // loop.
  if (captureParent)
    for (engine::Transform* copy : std::vector(captureParent->children()))
      world().Destroy(&copy->gameObject());
  // Both references are emptied before the unused templates are unloaded, and a load that fails
  // afterwards finds no old level here.
  currentLevelObject = nullptr;
  currentLevel = nullptr;
  world().Service<engine::Templates>().UnloadUnused();
}

void GameController::NextLevelData() {
  const int32_t biggest = SectionSettings::BiggestPlayLevel();
  const bool unlocksTheNext = currentLevelID == biggest;
  currentLevelID = ClampLevel(currentLevelID + 1);
  // One commit: a crash never leaves the unlocked level stored without the current one. One that
  // fails keeps the win for this run and stores it at the next chance.
  SectionSettings::SaveProgress(
      unlocksTheNext ? std::optional(ClampLevel(biggest + 1)) : std::nullopt, currentLevelID);
}

void GameController::NextLevel() { LoadLevel(currentLevelID); }

bool GameController::WonTheLastLevel() const {
  return currentLevelID == SectionSettings::TotalLevel() && !playBeforeLastLevel;
}

void GameController::ReplayLevel() {
  LoadLevel(WonTheLastLevel() ? currentLevelID : currentLevelID - 1);
}

// Brings the numbers back within the range of levels and stores them before loading, so a bad
// number is not kept. No progress is gained.
void GameController::ReloadLevel() {
  if (currentLevelID == SectionSettings::BiggestPlayLevel())
    SectionSettings::BiggestPlayLevel(ClampLevel(SectionSettings::BiggestPlayLevel()));
  currentLevelID = ClampLevel(currentLevelID);
  SectionSettings::CurrentLevel(currentLevelID);
  LoadLevel(currentLevelID);
  currentState = State::Play;
}

void GameController::OnSkipLevelButtonClick() {
  if (currentState != State::Play) return;
  if (!currentLevel) {
    engine::Log::Error("GameController: no level is loaded, there is nothing to skip");
    return;
  }
  Bridge* ads = bridge();
  // Without a bridge no video can be shown, so no skip is granted.
  if (!ads) return;
  ads->ButtonSkipOffIn(currentLevelID);
  // The reward arrives later, when the controller may be gone; the Ref is tested for that instead
  // of capturing a bare pointer.
  ads->ShowRewardForSkipLevel(
      [self = engine::Ref<GameController>(this)] {
        if (self) self->SkipNewLevel();
      },
      currentLevelID);
}

// Tests the state again, because the player may have won or left the level before the reward came.
void GameController::SkipNewLevel() {
  if (currentState != State::Play || !currentLevel) return;
  // Ends drawing and makes a second reward callback return at the test above. From here a skip
  // runs the same DOWin as a solved stroke, so it also advances the saved progress.
  currentState = State::Winning;
  currentLevel->HideHint();
  DOWin();
}

void GameController::WatchHintVideo() {
  if (currentState != State::Play) return;
  if (!currentLevel) {
    engine::Log::Error("GameController: no level is loaded, there is nothing to hint");
    return;
  }
  Bridge* ads = bridge();
  if (!ads) return;
  ads->ButtonHintOffIn(currentLevelID);
  // The hint goes to whichever level is loaded when the reward arrives, and the event reports that
  // level's number, not the one the video was requested for.
  ads->ShowRewardForHint(
      [self = engine::Ref<GameController>(this)] {
        if (!self) return;
        if (self->currentLevel) self->currentLevel->UseHint();
        if (SoundManager* sound = SoundManager::instance) sound->PlayAudioClip(sound->hintButton);
        if (Bridge* ads = self->bridge()) ads->SendEventWatchHintLevel(self->currentLevelID);
      },
      currentLevelID);
}

void GameController::CaptureShare() {
  if (!imageCapturing) {
    engine::Log::Error("GameController: no image capturing component to take the screenshot");
    return;
  }
  // Asks for the whole screen at its present size; the capture fits its render target to that size
  // before drawing.
  const engine::ScreenInfo& screen = world().screen();
  imageCapturing->TakeLevelScreenshot(
      {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)});
}

}  // namespace game
