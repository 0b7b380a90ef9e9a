#pragma once
// One frame of the game, the same in the window and headless builds: the screen size from the
// device, platform and scripted input, the world's update, drawing, screenshots, presenting, and
// the end of the frame. Also tells when a run has become idle.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script_player.h"
#include "engine/core/world.h"
#include "platform/render_device.h"

namespace app {

class FrameRunner {
 public:
  FrameRunner(engine::World& world, platform::RenderDevice& device,
              std::vector<ScreenshotRequest> screenshots, ScriptPlayer script);

  // Runs one frame of `dt` seconds that ends at `time` (seconds since start). `platformInput`
  // feeds the window's events, after the input state is reset for the new frame.
  void RunFrame(float dt, double time, const std::function<void()>& platformInput = {});

  // The script has played out, every --screenshot time has passed and the picture has not
  // changed for `stillSeconds`. Watching the picture costs a read-back a frame, so it is done
  // only when asked for with WatchForIdle.
  void WatchForIdle(double stillSeconds) { idleAfter_ = stillSeconds; }
  bool idle() const;

  // Requests still waiting (their times are later than every frame run so far).
  const std::vector<ScreenshotRequest>& pendingScreenshots() const { return pending_; }
  int failures() const { return failures_; }
  int screenshotsWritten() const { return written_; }
  long frames() const { return frames_; }

 private:
  bool TakeScreenshot(const std::string& path);
  void WatchPicture(double time);

  engine::World& world_;
  platform::RenderDevice& device_;
  std::vector<ScreenshotRequest> pending_;  // in time order
  ScriptPlayer script_;
  double idleAfter_ = -1;  // < 0: not watching
  uint64_t pictureHash_ = 0;
  double stillSince_ = -1;
  double time_ = 0;
  int failures_ = 0;
  int written_ = 0;
  long frames_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace app
