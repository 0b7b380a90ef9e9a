// Scrolling the level grid of the real first scene, drawn on the offscreen software renderer, with
// every level passed so that every cell shows its picture (the dearest case).
//
// BM_RowScrolledIntoView: one row leaves the view and the next comes in, its three cells refilled
// with their pictures, and the frame's update lays it out; ...Drawn: the frame is drawn as well.
// The pictures' rasters are in the device's cache after a first pass, as they are while a player
// scrolls back and forth.
// BM_FlingThroughAllRows: the player looks at the main menu for three seconds (while the grid's
// pictures are made ahead), opens the grid and flings with inertia to its end; every frame is
// timed (update and drawing), and the median and the slowest frame are reported. ...Cold: the
// grid opens at once, so its pictures are made as their rows come into view.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/app_context.h"
#include "app/first_scene.h"
#include "app/options.h"
#include "app/services.h"
#include "backends/sdl/sdl_system.h"
#include "backends/sdl/software/software_render_device.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/listview/list_view.h"
#include "engine/render/renderer.h"
#include "game/consent/consent.h"
#include "game/persistence/section_settings.h"
#include "game/screens/list_level.h"
#include "game/screens/ui_controller.h"
#include "services/files/xdg_paths.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The game's log lines would drown the report.
class QuietLog {
 public:
  QuietLog() { engine::Log::ClearSinks(); }
};

class GridScene {
 public:
  // `menuSeconds`: how long the player looks at the main menu before opening the grid.
  explicit GridScene(float menuSeconds = 0)
      : dir_(fs::temp_directory_path() / ("bench_grid_" + std::to_string(::getpid()))),
        paths_(std::make_shared<services::XdgPaths>(services::XdgPaths::Under(dir_))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    options_.headless = true;
    world_.screen() = {720, 1280, 96};
    services_ = std::make_unique<app::Services>(world_, context_);
    game::SectionSettings::FirstOpen(false);
    game::SectionSettings::BiggestPlayLevel(140);
    game::SectionSettings::CurrentLevel(1);
    game::SectionSettings::IsWinAll(true);
    game::Consent::Choose(world_, {});  // a player who has chosen: no consent panel over the grid
    app::BuildFirstScene(world_, context_);
    Frame();
    for (int i = 0; i < static_cast<int>(menuSeconds * 60); ++i) Frame();
    game::UIController::instance->HideMainMenu();
    list().OnOpen(true, false);
    Frame();
  }
  ~GridScene() {
    services_.reset();
    fs::remove_all(dir_);
  }

  game::ListLevel& list() { return *game::ListLevel::instance; }
  engine::ListView& scroller() { return *list().scroller; }
  engine::World& world() { return world_; }

  // One frame of the world, without drawing it.
  void Update() {
    world_.Frame(1 / 60.f);
    world_.input().BeginFrame();
  }
  void Frame() {
    Update();
    engine::Renderer::Render(world_, *device_);
    device_->Present();
  }

 private:
  QuietLog quiet_;
  fs::path dir_;
  app::Options options_;
  std::shared_ptr<platform::Paths> paths_;
  backends::sdl::SdlSystem sdl_{backends::sdl::VideoMode::Offscreen};
  std::unique_ptr<backends::sdl::SdlRenderDevice> device_ =
      backends::sdl::SoftwareRenderDevice::CreateOffscreen(720, 1280);
  app::AppContext context_{options_, paths_, GAME_BENCH_ASSET_DIR, *device_, true};
  engine::World world_;
  std::unique_ptr<app::Services> services_;
};

// Scrolls one row at a time down the list and back; `draw`: each step's frame is drawn too.
void RowScrolledIntoView(benchmark::State& state, bool draw) {
  GridScene scene;
  engine::ListView& scroller = scene.scroller();
  const float row = game::ListLevel::RowSize;
  // One pass down the list fills the device's cache with every picture.
  for (float p = 0; p <= scroller.scrollSize(); p += row) {
    scroller.SetScrollPosition(p);
    scene.Frame();
  }
  float direction = -1;
  for (auto _ : state) {
    float next = scroller.scrollPosition() + direction * row;
    if (next > scroller.scrollSize() || next < 0) {
      direction = -direction;
      next = scroller.scrollPosition() + direction * row;
    }
    scroller.SetScrollPosition(next);  // a row out, a row in: three cells refilled
    if (draw)
      scene.Frame();
    else
      scene.Update();
  }
}

// The list's share: the row recycled, refilled (three pictures destroyed and made) and laid out.
void BM_RowScrolledIntoView(benchmark::State& state) { RowScrolledIntoView(state, false); }
BENCHMARK(BM_RowScrolledIntoView)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// The same with the frame drawn on the software renderer.
void BM_RowScrolledIntoViewDrawn(benchmark::State& state) { RowScrolledIntoView(state, true); }
BENCHMARK(BM_RowScrolledIntoViewDrawn)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

void FlingThroughAllRows(benchmark::State& state, float menuSeconds) {
  std::vector<double> frames;
  double slowest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GridScene scene(menuSeconds);
    engine::ListView& scroller = scene.scroller();
    engine::InputState& input = scene.world().input();
    state.ResumeTiming();
    auto timed = [&] {
      const auto start = Clock::now();
      scene.Frame();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      frames.push_back(ms);
      slowest = std::max(slowest, ms);
    };
    // Flick upwards again and again: a fast drag, the release, and the list coasting on.
    for (int flings = 0; flings < 40 && scroller.scrollPosition() < scroller.scrollSize();
         ++flings) {
      input.MouseDown({360, 300});
      timed();
      for (int i = 1; i <= 4; ++i) {
        input.MouseMove({360, 300.f + 150 * i});
        timed();
      }
      input.MouseUp({360, 900});
      timed();
      for (int i = 0; i < 30 && scroller.velocity() != 0; ++i) timed();
    }
    if (scroller.scrollPosition() < scroller.scrollSize())
      state.SkipWithError("the flings did not reach the end of the list");
  }
  std::sort(frames.begin(), frames.end());
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["median_frame_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
  state.counters["slowest_frame_ms"] = slowest;
}
// After three seconds at the main menu, in which the grid's pictures are made ahead.
void BM_FlingThroughAllRows(benchmark::State& state) { FlingThroughAllRows(state, 3); }
BENCHMARK(BM_FlingThroughAllRows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
// Straight into the grid: the pictures are made as their rows come into view.
void BM_FlingThroughAllRowsCold(benchmark::State& state) { FlingThroughAllRows(state, 0); }
BENCHMARK(BM_FlingThroughAllRowsCold)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace
