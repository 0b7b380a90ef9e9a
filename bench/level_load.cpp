// Loading a level as the game does, on the 720 x 1280 offscreen SDL device the headless game draws
// with: GameController::LoadLevel (the previous level destroyed, the template read and parsed,
// its objects instantiated) and the first frame drawn, in which the level's pictures are
// rasterised from SVG at the size they are shown (640 x 700 pixels on a 720-pixel-wide screen).
//
// BM_LoadLevel/every_picture:0 rasterises what that first frame shows, the unsolved picture;
// every_picture:1 also shows the solved picture and the win overlay in it, so all three of the
// level's pictures are rasterised, as they will be by the end of the level. Each repetition
// loads every level once, in order, on a new device, so nothing of a level is cached when it
// loads.
//
// Before the first load the empty scene runs for half a second at 60 frames a second, as the
// first screen does in the game. Between two loads the level is played (not timed) for 30
// frames and until the device's workers have made the next level's pictures, as they have
// while a player solves a level.
//
// BM_LoadLevelBackToBack: levels loaded one right after another (see there).
//
// BM_LoadLevelWarmDiskCache is BM_LoadLevel/every_picture:1 on a device whose folder of
// rasterised pictures an earlier run filled, as from the second launch of the game on.
//
// "load_median_ms", "load_max_ms" and "loads_over_10ms" are over the 140 loads of a repetition
// (the mean is the benchmark's time), "load_max_cpu_ms" the most CPU time the main thread spent
// on one; the counters tell how many SVG pictures (and measurements
// of an SVG's natural size) a load needed, made on the main thread or by the workers;
// "peak_rss_mb" is the process's peak resident memory so far.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/sdl_system.h"
#include "backends/sdl/software/software_render_device.h"
#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/bridge.h"
#include "game/core/game_controller.h"
#include "game/game_components.h"
#include "game/persistence/section_settings.h"
#include "puzzle_scene.h"

namespace {

using game::GameController;

constexpr int kLevels = game::SectionSettings::TotalLevel();

// VmHWM of /proc/self/status.
double PeakRssMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}

// The CPU time of the calling thread: a load that took long while the main thread did little
// waited for the machine (or for a lock), not for its own work.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class LoadScene {
 public:
  explicit LoadScene(int width = 720, int height = 1280, bool waitForPictures = true)
      : device(backends::sdl::SoftwareRenderDevice::CreateOffscreen(width, height)) {
    device->WaitForPictures(waitForPictures);
    engine::Log::ClearSinks();
    engine::Prefs::Install(engine::PreferenceStore::InMemory());
    world.Service<engine::Assets>().SetRoot(GAME_BENCH_ASSET_DIR);
    world.Service<engine::RenderContext>().device = device.get();
    auto& registry = world.Service<engine::Templates>().registry();
    game::RegisterGameComponents(registry);

    controller = bench::BuildPuzzleScene(world, 0, width, height);
    // The first screen shows for a moment before a level is opened (the menu, at least half a
    // second, at 60 frames a second): the controller has the player's level made ahead in it.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= 30; ++i) {
      DrawFrame();
      std::this_thread::sleep_until(start + i * std::chrono::microseconds(16667));
    }
  }
  ~LoadScene() {
    world.Service<engine::RenderContext>().device = nullptr;
    engine::Prefs::Install(nullptr);
  }

  // Rasterises the pictures of every level once (into the cache folder, when there is one).
  void RasteriseEveryPicture() {
    device->SetCacheBudget(size_t{2} << 30);
    for (int level = 1; level <= kLevels; ++level) Load(level, true);
    controller->DestroyLevel();
    world.Service<engine::Templates>().UnloadUnused();
    DrawFrame();
  }

  // Frames of the level being played.
  void Play(int frames) {
    for (int i = 0; i < frames; ++i) DrawFrame();
  }
  void PlayWhilePicturesAreMade() {
    while (device->picturesBeingMade() > 0) {
      DrawFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    DrawFrame();  // the last ones uploaded
  }

  void Load(int level, bool everyPicture) {
    controller->LoadLevel(level);
    if (everyPicture && controller->currentLevel) {
      controller->currentLevel->poseAfter->SetActive(true);
      controller->currentLevel->winObj->SetAlpha(1);
    }
    DrawFrame();
  }

  backends::sdl::SdlSystem sdl{backends::sdl::VideoMode::Offscreen};
  std::unique_ptr<backends::sdl::SdlRenderDevice> device;
  engine::World world;
  GameController* controller = nullptr;

 private:
  void DrawFrame() {
    world.Update(1 / 60.f);
    engine::Renderer::Render(world, *device);
    device->Present();
    world.EndFrame();
  }
};

// `playFrames` < 0: each level played until its pictures and the next level's are made.
void LoadEveryLevel(benchmark::State& state, LoadScene& scene, bool everyPicture,
                    int playFrames = -1) {
  const backends::sdl::DeviceStats before = scene.device->stats();
  std::vector<double> seconds, cpuSeconds;
  int level = 0;
  for (auto _ : state) {
    level = level % kLevels + 1;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    scene.Load(level, everyPicture);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    seconds.push_back(took.count());
    cpuSeconds.push_back(ThreadCpuSeconds() - cpuStart);
    state.SetIterationTime(took.count());
    if (!scene.controller->currentLevel) state.SkipWithError("a level did not load");
    if (playFrames < 0) {
      scene.Play(30);
      scene.PlayWhilePicturesAreMade();
    } else {
      scene.Play(playFrames);
    }
  }
  const backends::sdl::DeviceStats& after = scene.device->stats();
  const double loads = static_cast<double>(seconds.size());
  state.counters["svg_rasterised_per_load"] =
      double(after.svgRasterisations - before.svgRasterisations) / loads;
  state.counters["svg_measured_per_load"] =
      double(after.svgMeasurements - before.svgMeasurements) / loads;
  state.counters["load_max_ms"] = *std::max_element(seconds.begin(), seconds.end()) * 1e3;
  state.counters["load_max_cpu_ms"] = *std::max_element(cpuSeconds.begin(), cpuSeconds.end()) * 1e3;
  state.counters["loads_over_10ms"] =
      double(std::count_if(seconds.begin(), seconds.end(), [](double s) { return s > 0.010; }));
  std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
  state.counters["load_median_ms"] = seconds[seconds.size() / 2] * 1e3;
  state.counters["peak_rss_mb"] = PeakRssMb();
}

void BM_LoadLevel(benchmark::State& state) {
  LoadScene scene;
  LoadEveryLevel(state, scene, state.range(0) == 1);
}
BENCHMARK(BM_LoadLevel)
    ->ArgName("every_picture")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kLevels)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Levels loaded back to back, as the window game loads them (a frame never waits for a picture
// being made: it shows in a frame to come), each played for two frames only, so that the
// workers are still making its pictures and the next level's when it loads: at 720 x 1280 and
// at 1080 x 2340. "load_max_ms" is the main thread's time of the slowest load.
void BM_LoadLevelBackToBack(benchmark::State& state) {
  LoadScene scene(int(state.range(0)), int(state.range(1)), false);
  LoadEveryLevel(state, scene, true, 2);
}
BENCHMARK(BM_LoadLevelBackToBack)
    ->ArgNames({"width", "height"})
    ->Args({720, 1280})
    ->Args({1080, 2340})
    ->Iterations(kLevels)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_LoadLevelWarmDiskCache(benchmark::State& state) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("bench_level_load_" + std::to_string(::getpid())))
          .string();
  {
    LoadScene earlier;
    earlier.device->SetPictureCache(folder);
    earlier.RasteriseEveryPicture();
  }
  {
    LoadScene scene;
    scene.device->SetPictureCache(folder);
    LoadEveryLevel(state, scene, true);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadLevelWarmDiskCache)
    ->Iterations(kLevels)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
