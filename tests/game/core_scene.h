#pragma once
// A small game scene for the puzzle tests: a 720 x 1280 screen whose pixels match the reference
// pixels of the game canvas, a level parent, the in-game panel with its hint button, the win
// dialog, the stroke line and pencil, the bridge with the ad controller on a scripted ad SDK, the
// sound manager and the game controller. Levels come from a temporary asset folder in which
// every "Levels/Level_N" is a copy of a fixture template. Input is scripted at 60 frames a second.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/core/devices.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/prefs.h"
#include "engine/text/strings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/bridge.h"
#include "game/ads/show_ads.h"
#include "game/audio/sound_manager.h"
#include "game/core/game_controller.h"
#include "game/core/level.h"
#include "game/game_components.h"
#include "game/screens/game_play.h"
#include "game/screens/ui_controller.h"
#include "game/screens/win_popup.h"
#include "platform/ad_sdk.h"

namespace puzzle_test {

using engine::Vec2;
using engine::Vec3;
using game::GameController;
using State = game::GameController::State;

inline std::filesystem::path FixtureLevels() {
  return std::filesystem::path(GAME_TEST_FIXTURE_DIR) / "levels";
}

// An ad SDK whose rewarded videos are granted only when the test says so.
class ScriptedAdSdk : public platform::AdSdk {
 public:
  int rewardedShows = 0;
  int interstitialShows = 0;
  void LoadInterstitial() override {}
  bool IsInterstitialReady() const override { return true; }
  void ShowInterstitial() override { ++interstitialShows; }
  void ShowRewardedVideo() override { ++rewardedShows; }
  bool IsRewardedVideoAvailable() const override { return true; }
  void LoadBanner(platform::BannerSize, platform::BannerPosition) override {}
  void DisplayBanner() override {}
  void HideBanner() override {}
  void OnApplicationPause(bool) override {}
  void SetConsent(bool) override {}
  // The player watched the video to the end.
  void GrantReward() {
    events().rewardedVideoAdRewarded.Raise({"DefaultRewardedVideo", "hint", 1});
  }
};

// A temporary asset folder: Levels/Level_1 to Level_140, each a copy of one fixture template,
// unless replaced by another fixture or left out.
class LevelFolder {
 public:
  explicit LevelFolder(const std::string& fixture = "line_level.json") {
    root_ = std::filesystem::temp_directory_path() /
            ("puzzle_levels_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::create_directories(root_ / "Levels");
    for (int n = 1; n <= 140; ++n) Use(n, fixture);
  }
  ~LevelFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  // Level n becomes a copy of another fixture file.
  void Use(int n, const std::string& fixture) {
    std::filesystem::copy_file(FixtureLevels() / fixture, File(n),
                               std::filesystem::copy_options::overwrite_existing);
  }
  void Write(int n, const std::string& json) { std::ofstream(File(n)) << json; }
  void Remove(int n) { std::filesystem::remove(File(n)); }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path File(int n) const {
    return root_ / "Levels" / ("Level_" + std::to_string(n) + ".json");
  }
  static inline int counter_ = 0;
  std::filesystem::path root_;
};

struct SceneOptions {
  bool unlockAllLevel = false;
  bool showPencil = true;
  int screenWidth = 720;
  int screenHeight = 1280;
};

class PuzzleScene {
 public:
  explicit PuzzleScene(const std::filesystem::path& assetRoot, SceneOptions options = {}) {
    engine::Strings::Load(std::string(GAME_TEST_ASSET_DIR) + "/strings",
                          {"en"});  // the game's texts
    world.screen() = {options.screenWidth, options.screenHeight, 96};
    world.Service<engine::Assets>().SetRoot(assetRoot);
    auto& registry = world.Service<engine::Templates>().registry();
    game::RegisterGameComponents(registry);
    world.Service<engine::Devices>().Set<platform::AdSdk>(ads);

    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetLocalPosition({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>()->orthographicSize = 5;

    engine::GameObject* canvas = world.CreateObject("GameCanvas");
    canvas->AddComponent<engine::Canvas>();
    canvasScaler = canvas->AddComponent<engine::CanvasScaler>();
    canvasScaler->matchWidthOrHeight = 0.5f;  // a value the screen-shape rule visibly replaces
    levelParent = Stretched("LevelParent", *canvas);
    captureParent = Stretched("CaptureParent", *canvas);

    engine::GameObject* panel = Stretched("GamePlay", *canvas);
    gamePlay = panel->AddComponent<game::GamePlay>();
    engine::GameObject* title = Element("LevelName", *panel, {360, 1200}, {400, 80});
    gamePlay->levelName = title->AddComponent<engine::Text>();
    gamePlay->levelName->raycastTarget = false;
    hintButton = Element("HintButton", *panel, kHintButtonCentre, {120, 120});
    hintButton->AddComponent<engine::Image>();
    hintButton->AddComponent<engine::Button>();

    engine::GameObject* popup = Stretched("WinPopup", *canvas);
    popup->SetActive(false);
    winPopup = popup->AddComponent<game::WinPopup>();
    winPopup->container = popup->AddComponent<engine::CanvasGroup>();
    winPopup->container->SetAlpha(0);
    winPopup->boardShowLevel = &Element("Board", *popup, {360, 700}, {500, 500})->transform();

    engine::GameObject* pencilObject = Element("Pencil", *canvas, {360, 640}, {60, 60});
    pencil = pencilObject->AddComponent<engine::Image>();
    pencil->raycastTarget = false;
    pencil->SetAlpha(0);
    pencilObject->SetActive(false);

    engine::GameObject* captureCanvas = world.CreateObject("CaptureCanvas");
    captureCanvasScaler = captureCanvas->AddComponent<engine::CanvasScaler>();
    captureCanvasScaler->matchWidthOrHeight = 0.5f;

    line = world.CreateObject("Line")->AddComponent<engine::LineRenderer>();

    engine::GameObject* services = world.CreateObject("Services");
    bridge = services->AddComponent<game::Bridge>();
    services->AddComponent<game::ShowAds>();
    sound = services->AddComponent<game::SoundManager>();

    ui = world.CreateObject("UIController")->AddComponent<game::UIController>();
    ui->hintObj = hintButton;
    ui->gamePlay = gamePlay;
    ui->winPopup = winPopup;

    // The controller reads its switches at creation: wire it while inactive.
    engine::GameObject* controllerObject = world.CreateObject("GameController");
    controllerObject->SetActive(false);
    controller = controllerObject->AddComponent<GameController>();
    controller->line = line;
    controller->levelParent = &levelParent->transform();
    controller->captureParent = &captureParent->transform();
    controller->canvasScaler = canvasScaler;
    controller->captureCanvasScaler = captureCanvasScaler;
    controller->unlockAllLevel = options.unlockAllLevel;
    controller->showPencil = options.showPencil;
    controller->pencil = pencil;
    controllerObject->SetActive(true);
    Idle();  // the start steps
  }

  // Level coordinates (reference pixels, origin at the centre) to screen pixels.
  static Vec2 Screen(Vec2 level) { return {level.x + 360, level.y + 640}; }

  void Idle(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      world.input().BeginFrame();
      world.Frame(1 / 60.f);
    }
  }
  void Seconds(float s) { Idle(static_cast<int>(std::lround(s * 60))); }
  void Press(Vec2 level) {
    world.input().BeginFrame();
    world.input().MouseDown(Screen(level));
    world.Frame(1 / 60.f);
  }
  void Move(Vec2 level) {
    world.input().BeginFrame();
    world.input().MouseMove(Screen(level));
    world.Frame(1 / 60.f);
  }
  void Release(Vec2 level) {
    world.input().BeginFrame();
    world.input().MouseUp(Screen(level));
    world.Frame(1 / 60.f);
  }
  // Press at the first point, then one frame per point (the first point is sampled on the frame
  // after the press), release at the last point.
  void Stroke(const std::vector<Vec2>& points) {
    Press(points.front());
    for (Vec2 p : points) Move(p);
    Release(points.back());
  }
  // Everything but the release.
  void Draw(const std::vector<Vec2>& points) {
    Press(points.front());
    for (Vec2 p : points) Move(p);
  }

  // Loads a level the way the game enters one: the panel opens, then the level loads.
  void Play(int id) {
    gamePlay->gameObject().SetActive(true);
    controller->LoadLevel(id);
    Idle();
  }

  std::string LoadedLevelName() const {
    return controller->currentLevelObject ? controller->currentLevelObject->name : "";
  }

  static constexpr Vec2 kHintButtonCentre{620, 120};  // screen pixels

  engine::World world;
  std::shared_ptr<ScriptedAdSdk> ads = std::make_shared<ScriptedAdSdk>();
  engine::CanvasScaler* canvasScaler = nullptr;
  engine::CanvasScaler* captureCanvasScaler = nullptr;
  engine::GameObject* levelParent = nullptr;
  engine::GameObject* captureParent = nullptr;
  game::GamePlay* gamePlay = nullptr;
  engine::GameObject* hintButton = nullptr;
  game::WinPopup* winPopup = nullptr;
  engine::Image* pencil = nullptr;
  engine::LineRenderer* line = nullptr;
  game::Bridge* bridge = nullptr;
  game::SoundManager* sound = nullptr;
  game::UIController* ui = nullptr;
  GameController* controller = nullptr;

 private:
  engine::GameObject* Stretched(const char* name, engine::GameObject& parent) {
    engine::GameObject* o = world.CreateObject(name, &parent.transform());
    engine::RectTransform::Of(*o).Stretch();
    return o;
  }
  // An element centred at `centre` in screen pixels, anchored to the lower-left of a full-screen
  // parent.
  engine::GameObject* Element(const char* name, engine::GameObject& parent, Vec2 centre,
                              Vec2 size) {
    engine::GameObject* o = world.CreateObject(name, &parent.transform());
    auto& rect = engine::RectTransform::Of(*o);
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetAnchoredPosition(centre);
    rect.SetSizeDelta(size);
    return o;
  }
};

// Each test starts from a fresh preference store, past the first run (which would enter level 1
// at launch): the game opens on its main menu and the test loads the levels.
// A fresh store past the first run and a scene over the fixture levels (or `assets`, when set).
class PuzzleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::Install(store);
    store->SetInt("FirstOpenKey", 0);
    scene = std::make_unique<PuzzleScene>(assets.empty() ? levels.root() : assets);
  }
  void TearDown() override {
    scene.reset();
    engine::Prefs::Install(nullptr);
  }
  GameController& gc() { return *scene->controller; }

  std::shared_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
  LevelFolder levels;
  std::filesystem::path assets;
  std::unique_ptr<PuzzleScene> scene;
};

// Samples along y = 0 from x0 to x1 every `step` reference pixels.
inline std::vector<Vec2> Along(float x0, float x1, float step, float y = 0) {
  std::vector<Vec2> points;
  const int n = static_cast<int>(std::lround((x1 - x0) / step));
  for (int i = 0; i <= n; ++i) points.push_back({x0 + step * i, y});
  return points;
}

}  // namespace puzzle_test
