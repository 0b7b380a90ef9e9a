// The program in the browser build, in place of desktop_main.cpp and window_loop.cpp: the same
// parts, built the same way, run one frame per animation frame of the page through the same
// frame runner. The page owns the event loop, so the run's objects live on the heap for the
// page's lifetime instead of on a stack that returns to the browser.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/data_folder.h"
#include "app/game_main.h"
#include "app/game_run.h"
#include "app/log_setup.h"
#include "app/options.h"
#include "backends/sdl/event_pump.h"
#include "backends/sdl/window.h"
#include "backends/web/animation_frames.h"
#include "backends/web/later_files.h"
#include "backends/web/lifecycle/back_gesture.h"
#include "backends/web/page_canvas.h"
#include "backends/web/persistent_files.h"
#include "engine/audio/audio.h"
#include "engine/core/app_events.h"
#include "engine/core/devices.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace app {
namespace {

// A longer gap (a hidden tab, a stall) advances the game by this much only.
constexpr double kMaxFrameSeconds = 0.25;
// Animation frames come slightly early now and then; a frame this close to its time runs.
constexpr double kFrameTolerance = 0.002;
// At rest, a frame still runs this often: it is drawn only if it looks different, which catches
// changes nothing announced. Less often than in the window, since the page's own work (input,
// network replies, the worker's tasks) ends a rest itself.
constexpr double kRestWakeSeconds = 1.0;

// Everything a run holds, in the order Run() on the desktop makes it.
struct BrowserRun {
  explicit BrowserRun(Options o) : options(std::move(o)), data(options) {}

  Options options;
  LogSetup logs;  // the console keeps the log: stderr is the page's console
  DataFolder data;
  std::unique_ptr<GameRun> game;
  std::unique_ptr<backends::sdl::EventPump> pump;
  double previous = -1;  // time of the last frame; < 0 before the first
  double dt = 0;
  bool animating = true;  // the last frame found something changing on its own
  bool rested = false;    // the page asked for no frames after the last one
  bool firstFrameShown = false;

  bool Begin();
  void Frame(double now);
  void RestIfStill();
};

// The backends, in the page's canvas; false (after logging why) when they cannot start.
bool BrowserRun::Begin() {
  // The window is the canvas the page laid out, not one fitted to a display.
  if (auto canvas = backends::web::PageCanvasSize();
      options.width <= 0 && canvas.width > 0 && canvas.height > 0) {
    options.width = canvas.width;
    options.height = canvas.height;
  }
  std::filesystem::path assets =
      options.assetDir.empty() ? GAME_DEFAULT_ASSET_DIR : options.assetDir;
  // The music comes in the page's later package (cmake/Web.cmake), after the first frame.
  game = GameRun::Begin(options, data.paths(), {.assets = assets, .laterSounds = {"audio/music/"}});
  if (!game) return false;
  backends::sdl::Window& window = *game->backends().window();
  pump = std::make_unique<backends::sdl::EventPump>(&window);
  game->world().screen().dpi = window.dpi();
  dt = 1.0 / std::max(options.fps, 1);  // the first frame has no previous one
  backends::web::OnLaterFilesArrived([this] {
    engine::Log::Info("Loading: the music and the later levels are in place");
    game->world().Service<engine::Audio>().LaterFilesArrived();
  });
  return true;
}

void BrowserRun::Frame(double now) {
  using backends::web::PersistentFiles;
  // The run is made a step per animation frame, so that no one task holds the page long.
  if (!game) {
    if (!Begin()) backends::web::StopAnimationFrames();
    return;
  }
  if (!game->started()) {
    game->StartStep();
    return;
  }
  engine::World& world = game->world();
  FrameRunner& runner = game->runner();
  // Saved data is made durable before the game goes on (persistent_files.h).
  if (PersistentFiles::Persisting()) return;
  if (world.Service<engine::AppEvents>().paused()) {
    pump->Poll(world);
    previous = now;
    return;
  }
  if (previous >= 0) {
    // The target frame rate caps displays faster than it.
    int fps = world.clock().targetFrameRate;
    if (fps > 0 && now - previous < 1.0 / fps - kFrameTolerance) return;
    // A rest is time the game chose to wait: it all counts, so timers come when they are due.
    dt = std::min(now - previous, rested ? kRestWakeSeconds + kMaxFrameSeconds : kMaxFrameSeconds);
  }
  previous = now;
  // The browser's back reaches the game as its back key, with the frame's other input.
  auto* back = world.Service<engine::Devices>().Get<backends::web::BackGesture>();
  const bool drawn = runner.RunFrame(
      static_cast<float>(dt), world.clock().unscaledTime + dt,
      [this, &world, &runner, back] {
        pump->Poll(world);
        if (pump->TakeRepaint()) runner.RequestDraw();
        if (back) back->Deliver(world.input());
      },
      // The first frame after the start only updates: its drawing is the next task's.
      runner.frames() == 0 ? FrameDrawing::UpdateOnly : runner.NextDrawing(animating));
  if (back) back->Settle();
  PersistentFiles::PersistChanges();
  // The loading screen goes once what shows lacks no picture (they are made between frames): a
  // frame presented with all it asked for, or one not drawn since it looked like the one shown.
  backends::sdl::Window& window = *game->backends().window();
  const backends::sdl::SdlRenderDevice& device = window.device();
  if (!firstFrameShown && runner.framesDrawn() > 0 &&
      !(drawn ? device.presentedLackingPictures() : device.PicturesAwaited())) {
    firstFrameShown = true;
    window.Show();  // its first picture is there to see
    backends::web::ReportFirstFrame();
  }
  RestIfStill();
}

// As the window loop: while nothing in sight changes on its own, no animation frames until the
// next timed change (or check of what changes out of sight), the player's input or the rest's
// wake-up, and frames that look like the one on screen are neither drawn nor presented.
void BrowserRun::RestIfStill() {
  engine::World& world = game->world();
  animating = game->runner().busy() || world.MayChange();
  double rest = game->runner().SecondsToWait(kRestWakeSeconds);
  rested = rest > 0;
  if (rested) backends::web::RestFor(rest);
}

}  // namespace

int Run(const Options& options) {
  auto* run = new BrowserRun(options);  // lives as long as the page
  if (!run->data.ok()) return 1;
  engine::Log::Info(std::string("onestroke ") + GAME_VERSION + " in the browser, data in " +
                    run->data.dataDir().string());
  backends::web::RunOnAnimationFrames([run](double now) { run->Frame(now); });
}

}  // namespace app
