#pragma once
// A game scene around the win dialog: the controllers (game, screens, sound, bridge and ads),
// the in-game panel, the level list, the dimming panel, the curtain, and everything that
// BuildWinDialogScene adds (the win and rate dialogs, the rate controller, the capture camera
// and canvas). Levels 1 to 140 are copies of one fixture level; the sound manager comes from the
// game's own template. The ad SDK, the share sheet and the URL opener are recording doubles.
// Time runs at 60 frames a second; each frame is drawn on the given render device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/audio/recording_audio_device.h"
#include "backends/headless/render/recording_render_device.h"
#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/audio/audio.h"
#include "engine/core/devices.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/prefs.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/bridge.h"
#include "game/ads/show_ads.h"
#include "game/audio/sound_manager.h"
#include "game/core/game_controller.h"
#include "game/core/image_capturing.h"
#include "game/game_components.h"
#include "game/persistence/section_settings.h"
#include "game/screens/game_play.h"
#include "game/screens/list_level.h"
#include "game/screens/rate_controller.h"
#include "game/screens/rate_popup.h"
#include "game/screens/ui_controller.h"
#include "game/screens/win_popup.h"
#include "platform/ad_sdk.h"
#include "platform/files.h"
#include "platform/share_sheet.h"
#include "platform/url_opener.h"
#include "support/counting_ad_sdk.h"
#include "support/recording_url_opener.h"
#include "windialog/win_dialog_scene.h"

namespace windialog_test {

namespace fs = std::filesystem;
using game::GameController;
using game::SectionSettings;

using test::CountingAdSdk;

class RecordingShareSheet : public platform::ShareSheet {
 public:
  std::vector<platform::ShareContent> shares;
  void Share(const platform::ShareContent& content) override { shares.push_back(content); }
};

using test::RecordingUrlOpener;

// Both folders of the game in one temporary folder.
class FolderPaths : public platform::Paths {
 public:
  explicit FolderPaths(fs::path dir) : dir_(std::move(dir)) {}
  std::string persistentDataPath() const override { return dir_.string(); }
  std::string temporaryCachePath() const override { return (dir_ / "cache").string(); }

 private:
  fs::path dir_;
};

// A temporary folder: the game's audio and UI art, the fixture pictures under "windialog/", and
// "Levels/Level_1" to "Level_140", each a copy of the fixture level. Files written by the game
// go under data().
class AssetFolder {
 public:
  AssetFolder() {
    root_ = fs::temp_directory_path() /
            ("windialog_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    fs::create_directories(root_ / "assets" / "Levels");
    fs::create_directories(data() / "cache");
    const fs::path game = GAME_TEST_ASSET_DIR;
    for (const char* folder : {"audio", "ui", "Scenes"})
      fs::create_directory_symlink(game / folder, root_ / "assets" / folder);
    fs::create_directory_symlink(fs::path(GAME_TEST_FIXTURE_DIR) / "windialog",
                                 root_ / "assets" / "windialog");
    const fs::path level = fs::path(GAME_TEST_FIXTURE_DIR) / "windialog" / "solid_level.json";
    for (int n = 1; n <= SectionSettings::TotalLevel(); ++n)
      fs::copy_file(level, root_ / "assets" / "Levels" / ("Level_" + std::to_string(n) + ".json"));
  }
  ~AssetFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path assets() const { return root_ / "assets"; }
  fs::path data() const { return root_ / "data"; }

 private:
  static inline int counter_ = 0;
  fs::path root_;
};

class WinDialogWorld {
 public:
  WinDialogWorld(const AssetFolder& folder, platform::RenderDevice& device, int width, int height)
      : device_(device) {
    engine::Strings::Load(std::string(GAME_TEST_ASSET_DIR) + "/strings",
                          {"en"});  // the game's texts
    world.screen() = {width, height, 96};
    world.Service<engine::Assets>().SetRoot(folder.assets());
    auto& registry = world.Service<engine::Templates>().registry();
    game::RegisterGameComponents(registry);
    world.Service<engine::RenderContext>().device = &device;
    world.Service<engine::Audio>().SetDevice(audio);
    auto& devices = world.Service<engine::Devices>();
    devices.Set<platform::AdSdk>(ads);
    devices.Set<platform::ShareSheet>(shareSheet);
    devices.Set<platform::UrlOpener>(urlOpener);
    devices.Set<platform::Paths>(std::make_shared<FolderPaths>(folder.data()));

    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetLocalPosition({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>()->orthographicSize = 5;

    engine::GameObject* services = world.CreateObject("Services");
    bridge = services->AddComponent<game::Bridge>();
    services->AddComponent<game::ShowAds>();
    engine::GameObject* soundObject =
        world.Service<engine::Templates>().Instantiate("audio/SoundManager");
    sound = soundObject ? soundObject->GetComponent<game::SoundManager>() : nullptr;

    engine::GameObject* controllerObject = world.CreateObject("GameController");
    controllerObject->SetActive(false);
    controller = controllerObject->AddComponent<GameController>();
    ui = world.CreateObject("UIController")->AddComponent<game::UIController>();

    engine::GameObject* canvas = RootCanvas("GameCanvas", 0);
    controller->canvasScaler = canvas->GetComponent<engine::CanvasScaler>();
    controller->levelParent = &Fill(*canvas, "LevelParent")->transform();
    engine::GameObject* panel = Fill(*canvas, "GamePlay");
    gamePlay = panel->AddComponent<game::GamePlay>();
    ui->gamePlay = gamePlay;
    panel->SetActive(false);
    engine::GameObject* listObject = Fill(*canvas, "ListLevel");
    list = listObject->AddComponent<game::ListLevel>();
    list->container = Fill(*listObject, "Container");
    list->container->SetActive(false);
    ui->listLevel = list;
    engine::GameObject* dim = Fill(*canvas, "PanelPopup");
    ui->panelPopup = dim->AddComponent<engine::Image>();
    ui->panelPopup->SetColor(engine::Color::Clear());
    dim->SetActive(false);

    engine::GameObject* overlay = RootCanvas("OverlayCanvas", 10);
    engine::GameObject* curtain = Fill(*overlay, "FadeScreen");
    ui->fadeScreen = curtain->AddComponent<engine::Image>();
    ui->fadeScreen->SetAlpha(0);
    curtain->SetActive(false);

    line = world.CreateObject("Line")->AddComponent<engine::LineRenderer>();
    controller->line = line;

    scene = BuildWinDialogScene(world, canvas->transform(), *ui, *controller);
    controllerObject->SetActive(true);
    Frames(1);  // the start steps
  }

  // One frame: the update (which sees the input given since the last frame), the drawing, then
  // the end of the frame.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world.Update(kStep);
      engine::Renderer::Render(world, device_);
      world.EndFrame();
      world.input().BeginFrame();
    }
  }
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kStep))); }

  // Plays level n and wins it the way a winning stroke does; returns when the win dialog has
  // opened (in the frame of its OnOpen, t = 0 of its timeline).
  void WinLevel(int n) {
    gamePlay->OnOpen();
    controller->LoadLevel(n);
    Frames(1);
    controller->currentState = GameController::State::Winning;
    controller->DOWin();
    for (int i = 0; i < 240 && !scene.winPopup->gameObject().activeSelf(); ++i) Frames(1);
    ASSERT_TRUE(scene.winPopup->gameObject().activeSelf()) << "the win dialog opened";
  }

  std::string LoadedLevel() const {
    return controller->currentLevelObject ? controller->currentLevelObject->name : "";
  }
  bool Playing(const game::AudioClips& playlist) const {
    auto* source = sound ? sound->backgroundSound.get() : nullptr;
    if (!source || !source->clip()) return false;
    for (const auto& clip : playlist)
      if (clip == source->clip()) return true;
    return false;
  }
  float ScaleOf(const engine::Ref<engine::GameObject>& o) const {
    return o->transform().localScale().x;
  }

  static constexpr float kStep = 1 / 60.f;

  engine::World world;
  std::shared_ptr<CountingAdSdk> ads = std::make_shared<CountingAdSdk>();
  std::shared_ptr<RecordingShareSheet> shareSheet = std::make_shared<RecordingShareSheet>();
  std::shared_ptr<RecordingUrlOpener> urlOpener = std::make_shared<RecordingUrlOpener>();
  std::shared_ptr<backends::headless::RecordingAudioDevice> audio =
      std::make_shared<backends::headless::RecordingAudioDevice>();
  game::Bridge* bridge = nullptr;
  game::SoundManager* sound = nullptr;
  GameController* controller = nullptr;
  game::UIController* ui = nullptr;
  game::GamePlay* gamePlay = nullptr;
  game::ListLevel* list = nullptr;
  engine::LineRenderer* line = nullptr;
  WinDialogScene scene;

 private:
  engine::GameObject* RootCanvas(const char* name, int sortingOrder) {
    engine::GameObject* o = world.CreateObject(name);
    engine::RectTransform::Of(*o);
    o->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    auto* scaler = o->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {720, 1280};
    scaler->matchWidthOrHeight = 1;
    return o;
  }
  engine::GameObject* Fill(engine::GameObject& parent, const char* name) {
    engine::GameObject* o = world.CreateObject(name, &parent.transform());
    engine::RectTransform::Of(*o).Stretch();
    return o;
  }

  platform::RenderDevice& device_;
};

// A fresh store past the first run, and the scene on a recording render device.
class WinDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::Install(store);
    SectionSettings::FirstOpen(false);
    Build();
  }
  void TearDown() override {
    scene.reset();
    engine::Prefs::Install(nullptr);
  }
  void Build(int width = 720, int height = 1280) {
    scene.reset();
    device = std::make_unique<backends::headless::RecordingRenderDevice>(width, height);
    scene = std::make_unique<WinDialogWorld>(folder, *device, width, height);
  }

  // Log lines equal to `text`.
  size_t Lines(std::string_view text) {
    size_t n = 0;
    for (const std::string& line : log->texts()) n += line == text;
    return n;
  }

  engine::ScopedLogCapture log;
  std::shared_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
  AssetFolder folder;
  std::unique_ptr<backends::headless::RecordingRenderDevice> device;
  std::unique_ptr<WinDialogWorld> scene;
};

}  // namespace windialog_test
