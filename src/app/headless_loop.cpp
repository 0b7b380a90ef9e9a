/*
 * Drives a run in fixed steps of game time, without waiting for a clock, until the frame count,
 * idleness, a quit request or the timeout ends it. The runner's failures and the screenshots still
 * pending then decide the exit code.
 */
#include <sstream>

#include "app/main_loops.h"
#include "engine/core/app_events.h"
#include "engine/core/log.h"

namespace app {

// The picture must stay the same this long, in game time, for a run to count as idle.
constexpr double kIdleSeconds = 1.0;

int Outcome(const FrameRunner& runner) {
  int code = runner.failures() > 0 ? 1 : 0;
  for (const ScreenshotRequest& shot : runner.pendingScreenshots()) {
    std::ostringstream line;
    line << "Screenshot not taken, the run ended before t=" << shot.time << ": " << shot.path;
    engine::Log::Error(line.str());
    code = 1;
  }
  return code;
}

int RunHeadless(engine::World& world, FrameRunner& runner, const Options& options) {
  const double step = 1.0 / options.fps;
  if (options.untilIdle) runner.WatchForIdle(kIdleSeconds);
  for (long frame = 1;; ++frame) {
    double time = frame * step;  // exact, where a sum of steps would drift
    runner.RunFrame(static_cast<float>(step), time);
    // The timeout is tested after the other ends, so a run that finishes exactly at the limit
    // still succeeds.
    if (options.frames > 0 && frame >= options.frames) break;
    if (options.untilIdle && runner.idle()) break;
    if (world.Service<engine::AppEvents>().quitRequested()) break;
    if (time >= options.timeout) {
      std::ostringstream line;
      line << "The run did not become idle within " << options.timeout << " s of game time";
      engine::Log::Error(line.str());
      // Called only for its log lines about missed screenshots: a timeout fails the run whatever
      // it returns.
      Outcome(runner);
      return 1;
    }
  }
  std::ostringstream line;
  line << "Headless run finished after " << runner.frames() << " frames ("
       << world.clock().unscaledTime << " s)";
  engine::Log::Info(line.str());
  return Outcome(runner);
}

}  // namespace app
