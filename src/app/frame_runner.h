#pragma once
// One frame of the game, the same in the window and headless builds: the screen size from the
// device, platform and scripted input, the world's update, drawing, screenshots, presenting, and
// the end of the frame. Also tells when a run has become idle, and can leave a frame undrawn when
// it would look like the one on screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_stats.h"
#include "app/options.h"
#include "app/script_player.h"
#include "engine/core/world.h"
#include "engine/render/signature_device.h"
#include "platform/render_device.h"

namespace app {

// Always: every frame is drawn and presented (headless runs, animated screens). IfChanged: the
// frame is first only signed; it is drawn and presented when it differs from the last one shown.
// UpdateOnly: the world is updated, nothing drawn or signed, unless screenshots are due (the
// browser's first frame, so that the world's first update, with every Start, and its first
// drawing are tasks of their own); a drawing asked for waits for the next frame.
enum class FrameDrawing { Always, IfChanged, UpdateOnly };

class FrameRunner {
 public:
  FrameRunner(engine::World& world, platform::RenderDevice& device,
              std::vector<ScreenshotRequest> screenshots, ScriptPlayer script);
  ~FrameRunner();

  // Runs one frame of `dt` seconds that ends at `time` (seconds since start). `platformInput`
  // feeds the window's events, after the input state is reset for the new frame. Returns
  // whether the frame was drawn and presented.
  bool RunFrame(float dt, double time, const std::function<void()>& platformInput = {},
                FrameDrawing drawing = FrameDrawing::Always);
  // Whether the last frame run looked different from the one before it (and was drawn).
  bool changedLastFrame() const { return changed_; }
  // How a loop that can rest draws its next frame: every frame while something changes on its own
  // and the last frame looked new; a frame only signed first at rest, or once an animated frame
  // looked like the one before (what moves is hidden under a panel or a full-screen cover).
  FrameDrawing NextDrawing(bool animating) const {
    return animating && changed_ ? FrameDrawing::Always : FrameDrawing::IfChanged;
  }
  // Seconds a loop may wait before its next frame (the player's input ends a wait sooner): none
  // while something in sight changes on its own or a script plays; at rest, until the world's
  // next timed change; while what changes on its own has been out of sight for a while (frames
  // look like the one on screen: it moves under a panel or behind a full-screen cover), a check
  // every kOutOfSightCheckSeconds, so it shows soon once it comes into sight. At most `longest`.
  double SecondsToWait(double longest) const;
  static constexpr double kOutOfSightAfterSeconds = 0.5;
  static constexpr double kOutOfSightCheckSeconds = 0.2;
  // The frame being run is drawn whatever it looks like (the window lost its contents).
  void RequestDraw() { drawRequested_ = true; }
  // A script still plays or screenshots are due: every frame must run and be drawn.
  bool busy() const { return !script_.finished() || !pending_.empty(); }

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
  long framesDrawn() const { return drawn_; }

  // Timing of every frame, by the screen the label names (see FrameStats), frames longer than
  // `budgetMs` counted. The first frame, which builds the first screen and makes its pictures
  // before the window is shown, counts as "launch"; frames that wrote screenshots count as
  // "screenshot frames", timed without the screenshots' read-back and encoding.
  void CollectStats(std::function<std::string()> screenLabel, double budgetMs);
  const FrameStats* stats() const { return stats_.get(); }

 private:
  bool TakeScreenshot(const std::string& path);
  void WatchPicture(double time);

  void Draw();

  engine::World& world_;
  platform::RenderDevice& device_;
  engine::SignatureDevice signature_;
  uint64_t shownSignature_ = 0;
  bool shown_ = false;
  bool changed_ = true;
  double lookedNewAt_ = 0;      // time of the last frame that looked different
  bool drawRequested_ = false;  // something has been presented, shownSignature_ is its signature
  std::unique_ptr<FrameStats> stats_;
  std::function<std::string()> screenLabel_;
  std::vector<ScreenshotRequest> pending_;  // in time order
  ScriptPlayer script_;
  double idleAfter_ = -1;  // < 0: not watching
  uint64_t pictureHash_ = 0;
  double stillSince_ = -1;
  double time_ = 0;
  int failures_ = 0;
  int written_ = 0;
  long frames_ = 0;
  long drawn_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace app
