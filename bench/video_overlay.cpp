// Video playback in the cross-promotion overlay: the main-thread time of a frame while the
// overlay plays a cached promotion (a 360 x 640, 30 fps MP4 made with the ffmpeg command) on the
// offscreen software renderer the headless game uses. Frames are paced at 60 a second so the
// decoder thread runs as it would in the game; only the frame's own work is timed. The counters
// give the median and the 95th percentile of the frames, and how many frames uploaded a new
// picture; the "hidden" run is the same scene with the overlay switched off and the player
// paused, for comparison. The one-off opening of the file at each reveal is measured apart, and
// so is a show with a full catalogue.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "backends/sdl/sdl_system.h"
#include "backends/sdl/software/software_render_device.h"
#include "backends/sdl/video/ffmpeg_video_player.h"
#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/core/devices.h"
#include "engine/render/camera.h"
#include "engine/render/render_components.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/storage/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_components.h"
#include "engine/video/video_components.h"
#include "game/crosspromo/crosspromo_components.h"
#include "game/crosspromo/tq_crossinstall.h"
#include "services/files/confined_files.h"
#include "services/files/xdg_paths.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Scene {
  fs::path root = fs::temp_directory_path() / ("bench-video-" + std::to_string(::getpid()));
  backends::sdl::SdlSystem sdl{backends::sdl::VideoMode::Offscreen};
  std::unique_ptr<backends::sdl::SdlRenderDevice> device =
      backends::sdl::SoftwareRenderDevice::CreateOffscreen(720, 1280);
  engine::World world;
  game::TQcrossinstall* cross = nullptr;
  engine::RectTransform* slot = nullptr;
  bool ready = false;

  Scene() {
    fs::create_directories(root);
    engine::Prefs::Install(engine::PreferenceStore::InMemory());
    world.Service<engine::Assets>().SetRoot(GAME_BENCH_ASSET_DIR);
    world.Service<engine::RenderContext>().device = device.get();
    auto& registry = world.Service<engine::Templates>().registry();
    engine::RegisterUiComponents(registry);
    engine::RegisterRenderComponents(registry);
    engine::RegisterVideoComponents(registry);
    game::RegisterCrossPromoComponents(registry);
    auto& devices = world.Service<engine::Devices>();
    auto paths = std::make_shared<services::XdgPaths>(services::XdgPaths::Under(root));
    devices.Set<platform::Paths>(paths);
    devices.Set<platform::Files>(std::make_shared<services::ConfinedFiles>(paths));
    devices.Set<platform::VideoPlayerFactory>(
        std::make_shared<backends::sdl::FfmpegVideoPlayerFactory>());

    auto* camera = world.CreateObject("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().SetLocalPosition({0, 0, -10});
    camera->AddComponent<engine::Camera>();
    auto* canvas = world.CreateObject("Menu");
    engine::RectTransform::Of(*canvas);
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 1;
    auto* slotObject = world.CreateObject("Slot", &canvas->transform());
    slot = &engine::RectTransform::Of(*slotObject);
    cross = world.CreateObject("TQcrossinstall")->AddComponent<game::TQcrossinstall>();
    world.Frame(1 / 60.f);

    game::AdsInfor entry(7, "https://videos.example/7.mp4", "https://store.example/7", "Cats");
    std::string video = cross->GetCachePath(entry);
    std::string make =
        "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=360x640:rate=30 -t 3 "
        "-c:v mpeg4 -q:v 4 -pix_fmt yuv420p -f mp4 '" +
        video + "'";
    if (std::system(make.c_str()) != 0) return;
    game::TQcrossinstall::CrossAdsTotal(1);
    cross->AdsInfor_Save(entry, 0);
    ready = true;
  }
  ~Scene() {
    world.Service<engine::RenderContext>().device = nullptr;
    fs::remove_all(root);
  }
};

// Runs `frames` frames at 60 a second, timing `frame` alone; reports the median and p95.
template <class Frame>
void PacedFrames(benchmark::State& state, Frame frame) {
  std::vector<double> ms;
  for (auto _ : state) {
    auto start = Clock::now();
    frame();
    auto took = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(took);
    ms.push_back(took * 1000);
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
  }
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}

void Run(benchmark::State& state, bool shown, bool draw) {
  Scene scene;
  if (!scene.ready) {
    state.SkipWithError("the ffmpeg command is not installed");
    return;
  }
  scene.cross->ShowCrossAds(scene.slot, 0.5f);
  for (int i = 0; i < 60; ++i) scene.world.Frame(1 / 60.f);  // revealed and playing
  if (!shown) {
    scene.cross->HideAds();
    scene.cross->videoPlayer->Pause();
  }
  long before = scene.cross->videoPlayer->framesDrawn();
  PacedFrames(state, [&] {
    scene.world.Update(1 / 60.f);
    if (draw) engine::Renderer::Render(scene.world, *scene.device);
    scene.world.EndFrame();
  });
  state.counters["pictures"] = double(scene.cross->videoPlayer->framesDrawn() - before);
}

// The frame's update: the player's clock, and a new picture uploaded and drawn into the render
// texture when one is due (every second frame at 30 fps).
void BM_OverlayPlaying_Update(benchmark::State& state) { Run(state, true, false); }
void BM_OverlayHidden_Update(benchmark::State& state) { Run(state, false, false); }
// The whole frame, the scene's drawing included.
void BM_OverlayPlaying_UpdateAndDraw(benchmark::State& state) { Run(state, true, true); }

// Opening the cached file when the overlay is revealed (once per show): the demuxer, the
// stream probe and the decoder thread's start.
void BM_OpenPromotion(benchmark::State& state) {
  Scene scene;
  if (!scene.ready) {
    state.SkipWithError("the ffmpeg command is not installed");
    return;
  }
  auto* player = scene.cross->videoPlayer.get();
  player->url = scene.cross->GetCachePath(game::AdsInfor(7, "", "", ""));
  for (auto _ : state) {
    player->Play();
    state.PauseTiming();
    player->Stop();
    state.ResumeTiming();
  }
}

// Showing the overlay with a full catalogue: 50 usable slots in a SQLite store on disk. The
// slot records are read from the store once, at the first show ("first_show_ms"); every show
// after it picks among them in memory and looks only at the picked slot's file.
void BM_ShowWithAFullCatalogue(benchmark::State& state) {
  Scene scene;
  if (!scene.ready) {
    state.SkipWithError("the ffmpeg command is not installed");
    return;
  }
  engine::Prefs::Install(engine::PreferenceStore::Open(scene.root / "prefs.db"));
  std::string video = scene.cross->GetCachePath(game::AdsInfor(7, "", "", ""));
  const int slots = game::TQcrossinstall::kMaxCatalogueEntries;
  for (int i = 0; i < slots; ++i) {
    game::AdsInfor entry(100 + i, "https://videos.example/v.mp4", "https://store.example/g",
                         "Game " + std::to_string(i));
    fs::create_hard_link(video, scene.cross->GetCachePath(entry));
    scene.cross->AdsInfor_Save(entry, i);
  }
  game::TQcrossinstall::CrossAdsTotal(slots);
  auto start = Clock::now();
  scene.cross->ShowCrossAds(scene.slot, 0.5f);
  state.counters["first_show_ms"] =
      std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  for (auto _ : state) {
    scene.cross->ShowCrossAds(scene.slot, 0.5f);
    state.PauseTiming();
    scene.world.Frame(1 / 60.f);  // the game's frame between two shows, untimed
    state.ResumeTiming();
  }
  engine::Prefs::Install(engine::PreferenceStore::InMemory());
}

BENCHMARK(BM_OpenPromotion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowWithAFullCatalogue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlayPlaying_Update)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayHidden_Update)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayPlaying_UpdateAndDraw)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace
