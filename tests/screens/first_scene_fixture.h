#pragma once
// The real first scene on the app's real services, in a fresh data folder, with an ad SDK that
// only counts, on a 720 x 1280 screen whose pixels are the layout's reference pixels. Time runs
// at 60 frames a second; taps are in screen pixels with the origin at the top-left, as in the
// screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_context.h"
#include "app/first_scene.h"
#include "app/options.h"
#include "app/services.h"
#include "backends/headless/audio/recording_audio_device.h"
#include "backends/headless/render/recording_render_device.h"
#include "engine/audio/audio.h"
#include "engine/core/devices.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/storage/prefs.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/sound_manager.h"
#include "game/consent/consent.h"
#include "game/core/game_controller.h"
#include "game/persistence/section_settings.h"
#include "game/screens/game_play.h"
#include "game/screens/list_level.h"
#include "game/screens/ui_controller.h"
#include "platform/ad_sdk.h"
#include "services/files/xdg_paths.h"
#include "support/counting_ad_sdk.h"
#include "support/temp_folder.h"

namespace screens_test {

using engine::Vec2;
using game::GameController;
using game::SectionSettings;
using State = game::GameController::State;

using test::CountingAdSdk;

// Saved progress to start from; unset fields keep the fresh-install defaults.
struct Progress {
  bool firstOpen = false;
  int biggest = 1;
  int current = 0;  // 0: follows `biggest`
  bool winAll = false;
  bool music = true;
  bool sound = true;
  bool consentChosen = true;    // the player accepted all; false: the consent panel asks
  std::string language = "en";  // --lang, whatever the machine's own language
};

class FirstSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.headless = true;
    paths_ = std::make_shared<services::XdgPaths>(services::XdgPaths::Under(dir_));
  }
  void TearDown() override {
    services_.reset();
    world_.reset();
    engine::Prefs::Install(nullptr);
  }

  // Builds the world as the game does, with `progress` saved before the scene is built, and
  // runs the launch frame (every creation and start step). A second launch in one test ends the
  // first run before it starts again.
  void Launch(Progress progress = {}) {
    services_.reset();
    world_.reset();
    world_ = std::make_unique<engine::World>();
    world_->screen() = {720, 1280, 96};
    options_.language = progress.language;
    context_ = std::make_unique<app::AppContext>(
        app::AppContext{options_, paths_, GAME_TEST_ASSET_DIR, device_, true});
    services_ = std::make_unique<app::Services>(*world_, *context_);
    world_->Service<engine::Devices>().Set<platform::AdSdk>(ads);
    audio = std::make_shared<backends::headless::RecordingAudioDevice>();
    world_->Service<engine::Audio>().SetDevice(audio);
    if (!progress.firstOpen) SectionSettings::FirstOpen(false);
    SectionSettings::BiggestPlayLevel(progress.biggest);
    SectionSettings::CurrentLevel(progress.current ? progress.current : progress.biggest);
    SectionSettings::IsWinAll(progress.winAll);
    SectionSettings::MusicEnable(progress.music);
    SectionSettings::SoundEnable(progress.sound);
    if (progress.consentChosen) engine::Prefs::SetInt(game::Consent::Key, 3);
    app::BuildFirstScene(*world_, *context_);
    Frames(1);
  }

  engine::World& world() { return *world_; }
  backends::headless::RecordingRenderDevice& device() { return device_; }
  game::UIController& ui() { return *game::UIController::instance; }
  GameController& gc() { return *GameController::instance; }
  game::ListLevel& list() { return *ui().listLevel; }
  game::SoundManager& sound() { return *game::SoundManager::instance; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world_->Frame(1 / 60.f);
      world_->input().BeginFrame();
    }
  }
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }

  // A press and a release one frame later at a point of a screenshot (origin top-left).
  void Tap(Vec2 shot) {
    const Vec2 p{shot.x, 1280 - shot.y};
    world_->input().MouseDown(p);
    Frames(1);
    world_->input().MouseUp(p);
    Frames(1);
  }
  // A tap on the centre of an element, wherever the layout put it.
  void Tap(engine::GameObject& element) { Tap(CentreOf(element)); }
  Vec2 CentreOf(engine::GameObject& element) {
    Vec2 corners[4];
    engine::RectTransform::Of(element).GetWorldCorners(corners);
    const Vec2 mid = (corners[0] + corners[2]) / 2;
    const engine::Vec3 screen = engine::Camera::main(*world_)->WorldToScreenPoint({mid.x, mid.y});
    return {screen.x, 1280 - screen.y};
  }

  // The object at a path of names from a scene root: "GameCanvas/MainMenu/PlayButton".
  engine::GameObject* Find(std::string_view path) {
    engine::GameObject* at = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
      const size_t end = std::min(path.find('/', start), path.size());
      const std::string_view name = path.substr(start, end - start);
      engine::GameObject* next = nullptr;
      if (!at) {
        for (engine::GameObject* root : world_->roots())
          if (root->name == name) next = root;
      } else {
        for (engine::Transform* child : at->transform().children())
          if (child->gameObject().name == name) next = &child->gameObject();
      }
      if (!next) {
        ADD_FAILURE() << "no object " << path;
        return nullptr;
      }
      at = next;
      start = end + 1;
    }
    return at;
  }

  // Lines of the log equal to `text`, since the capture began.
  int LinesEqual(std::string_view text) {
    int n = 0;
    for (const std::string& line : log->texts()) n += line == text;
    return n;
  }
  // Whether the music plays a track of `playlist`.
  bool MusicFrom(const game::AudioClips& playlist) {
    auto* source = sound().backgroundSound.get();
    if (!source || !source->clip()) return false;
    for (const auto& clip : playlist)
      if (clip == source->clip()) return true;
    return false;
  }

  // One-shot effects played whose file ends with `file` ("button.ogg").
  int EffectsPlayed(std::string_view file) {
    int n = 0;
    for (const auto& e : audio->EventsOf(0, backends::headless::AudioCall::OneShot))
      n += e.clip.ends_with(file);
    return n;
  }

  std::shared_ptr<CountingAdSdk> ads = std::make_shared<CountingAdSdk>();
  std::shared_ptr<backends::headless::RecordingAudioDevice> audio;
  engine::ScopedLogCapture log;

 private:
  const test::TempFolder temp_{"screens_test"};
  const std::filesystem::path dir_ = temp_.path();
  app::Options options_;
  std::shared_ptr<platform::Paths> paths_;
  backends::headless::RecordingRenderDevice device_{720, 1280};
  std::unique_ptr<app::AppContext> context_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<app::Services> services_;
};

}  // namespace screens_test
