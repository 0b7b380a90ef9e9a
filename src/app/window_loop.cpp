#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "app/main_loops.h"
#include "backends/sdl/event_pump.h"
#include "backends/sdl/window.h"
#include "engine/core/app_events.h"
#include "engine/core/log.h"

namespace app {

// A longer gap (a stall, a debugger) advances the game by this much only.
constexpr double kMaxFrameSeconds = 0.25;
constexpr double kIdleSeconds = 1.0;
// At rest, a frame still runs this often: it is drawn only if it looks different, which catches
// changes that nothing announced (a text set from a timer, a reply from the network).
constexpr double kRestWakeSeconds = 0.1;

int RunWindow(engine::World& world, FrameRunner& runner, backends::sdl::Window& window,
              const Options& options) {
  using Clock = std::chrono::steady_clock;
  backends::sdl::EventPump pump(&window);
  auto& app = world.Service<engine::AppEvents>();
  if (options.untilIdle) runner.WatchForIdle(kIdleSeconds);
  world.screen().dpi = window.dpi();

  auto previous = Clock::now();
  auto deadline = previous;
  double dt = 1.0 / std::max(options.fps, 1);  // the first frame has no previous one
  // Frames follow each other at the frame rate while something changes on its own (tweens,
  // routines, particles, a video, a held pointer, a changed scene). At rest the loop waits for
  // events, and frames that look like the one on screen are neither drawn nor presented; so are
  // frames once one looked like the one before (what moves is hidden, under a panel or a
  // full-screen cover), until one looks different again, and they come only now and then once
  // it has stayed hidden a while.
  bool animating = true;
  while (!pump.quitRequested() && !app.quitRequested()) {
    if (app.paused()) {
      // Hidden: no frames, no CPU; wake for the event that brings the window back.
      pump.Wait(250);
      pump.Poll(world);
      previous = deadline = Clock::now();
      animating = true;
      continue;
    }
    runner.RunFrame(
        static_cast<float>(dt), world.clock().unscaledTime + dt,
        [&] {
          pump.Poll(world);
          if (pump.TakeRepaint()) runner.RequestDraw();
        },
        runner.NextDrawing(animating));
    if (runner.frames() == 1) {
      window.Show();  // its first picture is there to see
      // From now on a frame never waits for a picture being made: it shows in a frame or two.
      window.device().WaitForPictures(false);
    }
    animating = runner.busy() || world.MayChange();
    if (options.frames > 0 && runner.frames() >= options.frames) break;
    if (options.untilIdle && runner.idle()) break;

    // Vsync already waits for the display; the target frame rate caps faster displays and
    // renderers without vsync.
    int fps = world.clock().targetFrameRate;
    auto now = Clock::now();
    if (fps > 0) {
      auto period =
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
      deadline = std::max(deadline + period, now - period);
      if (deadline > now) std::this_thread::sleep_until(deadline);
      now = Clock::now();
    }
    if (double rest = runner.SecondsToWait(kRestWakeSeconds); rest > 0) {
      pump.Wait(static_cast<int>(std::ceil(rest * 1000)));
      now = Clock::now();
    }
    dt = std::min(std::chrono::duration<double>(now - previous).count(), kMaxFrameSeconds);
    previous = now;
  }
  engine::Log::Info("Window closed after " + std::to_string(runner.frames()) + " frames");
  return Outcome(runner);
}

}  // namespace app
