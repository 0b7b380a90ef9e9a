/*
 * Runs each frame as a fixed sequence: input, update, drawing, screenshots, presenting, end of
 * frame. Drawing goes through signature_, which yields a signature of the frame; comparing it with
 * the last one shown tells whether the picture changed. That result decides whether an IfChanged
 * frame is drawn, and SecondsToWait uses it to judge how long a loop may rest. Idleness is judged
 * separately, from the device's pixels.
 */
#include "app/frame_runner.h"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"

namespace app {
namespace {

// Lets a time that rounding left just short count as reached: a screenshot due at 2.0 is taken by
// a frame at 1.9999995.
constexpr double kTimeTolerance = 1e-6;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

uint64_t HashPixels(const std::vector<uint8_t>& pixels) {
  std::string_view bytes(reinterpret_cast<const char*>(pixels.data()), pixels.size());
  return std::hash<std::string_view>{}(bytes);
}

}  // namespace

FrameRunner::FrameRunner(engine::World& world, platform::RenderDevice& device,
                         std::vector<ScreenshotRequest> screenshots, ScriptPlayer script)
    : world_(world),
      device_(device),
      signature_(device),
      pending_(std::move(screenshots)),
      script_(std::move(script)) {
  // The due checks look only at the front, so the earliest request must stand there. The stable
  // sort keeps requests for the same time in the order given.
  std::stable_sort(
      pending_.begin(), pending_.end(),
      [](const ScreenshotRequest& a, const ScreenshotRequest& b) { return a.time < b.time; });
}

FrameRunner::~FrameRunner() {
  // The world keeps drawing through the device it was given last: hand it the real one back.
  auto& context = world_.Service<engine::RenderContext>();
  // signature_ dies with this object, so the world must not keep pointing at it. A different
  // device set meanwhile is left alone.
  if (context.device == &signature_) context.device = &device_;
}

void FrameRunner::CollectStats(std::function<std::string()> screenLabel, double budgetMs) {
  stats_ = std::make_unique<FrameStats>(budgetMs);
  screenLabel_ = std::move(screenLabel);
}

void FrameRunner::Draw() {
  signature_.BeginFrame(false);
  engine::Renderer::Render(world_, signature_);
  uint64_t signature = signature_.EndFrame();
  // The first drawing counts as changed whatever its signature, since there is nothing to compare
  // it with.
  changed_ = !shown_ || signature != shownSignature_;
  shownSignature_ = signature;
  shown_ = true;
}

bool FrameRunner::RunFrame(float dt, double time, const std::function<void()>& platformInput,
                           FrameDrawing drawing) {
  Clock::time_point start = Clock::now();
  time_ = time;
  platform::TextureSize screen = device_.OutputSize();
  world_.screen().width = screen.width;
  world_.screen().height = screen.height;

  engine::InputState& input = world_.input();
  input.BeginFrame();
  if (platformInput) platformInput();
  std::vector<std::string> scriptShots;
  script_.Advance(time, screen.height, input, scriptShots);

  Clock::time_point updateStart = Clock::now();
  world_.Update(dt);
  Clock::time_point updateEnd = Clock::now();

  // Due screenshots override both UpdateOnly and IfChanged, because they are read back from a
  // drawn frame.
  bool shotsDue =
      !scriptShots.empty() || (!pending_.empty() && pending_.front().time <= time + kTimeTolerance);
  const bool updateOnly = drawing == FrameDrawing::UpdateOnly && !shotsDue;
  bool draw =
      !updateOnly && (drawing == FrameDrawing::Always || shotsDue || !shown_ || drawRequested_);
  // An UpdateOnly frame leaves the request standing for the next frame that may draw.
  if (!updateOnly) drawRequested_ = false;
  if (!draw && !updateOnly) {
    // Sign the frame without drawing it; draw only what would look different.
    signature_.BeginFrame(true);
    engine::Renderer::Render(world_, signature_);
    // A differing frame is rendered a second time by Draw(), this time for real; a matching one
    // costs only the signing pass.
    draw = signature_.EndFrame() != shownSignature_;
    changed_ = draw;
  }
  Clock::duration shooting{};  // reading back and encoding screenshots: not the game's time
  if (draw) {
    Draw();
    const Clock::time_point shotsStart = Clock::now();
    for (const std::string& path : scriptShots) TakeScreenshot(path);
    // One frame serves all requests that have come due: with frames at 0.1 and 0.2, requests for
    // 0.12 and 0.15 both get the second frame's picture. A failed request is dropped too, not
    // retried.
    while (!pending_.empty() && pending_.front().time <= time + kTimeTolerance) {
      TakeScreenshot(pending_.front().path);
      pending_.erase(pending_.begin());
    }
    if (shotsDue) shooting = Clock::now() - shotsStart;
    if (idleAfter_ >= 0) WatchPicture(time);
  }
  if (draw) {
    device_.Present();
    ++drawn_;
  }
  // Presenting is part of the frame: a GPU renderer does its drawing there.
  Clock::time_point drawEnd = Clock::now();
  if (changed_) lookedNewAt_ = time;
  world_.EndFrame();
  ++frames_;
  // A frame that wrote screenshots is reported on its own, and without their writing.
  if (stats_)
    stats_->Add(frames_ == 1   ? "launch"
                : shotsDue     ? "screenshot frames"
                : screenLabel_ ? screenLabel_()
                               : std::string(),
                Milliseconds(drawEnd - start - shooting), Milliseconds(updateEnd - updateStart));
  return draw;
}

double FrameRunner::SecondsToWait(double longest) const {
  if (busy()) return 0;
  double seconds = world_.SecondsUntilChange();
  // When the world reports no wait, the loop keeps running at full rate until frames have looked
  // alike for half a second. If the last new look was at 3.0, the answer is 0 at 3.4 and 0.2 from
  // 3.5 on, unless `longest` is shorter.
  if (seconds <= 0 && time_ - lookedNewAt_ >= kOutOfSightAfterSeconds - kTimeTolerance)
    seconds = kOutOfSightCheckSeconds;
  return std::min(seconds, longest);
}

bool FrameRunner::TakeScreenshot(const std::string& path) {
  int width = 0, height = 0;
  bool ok = device_.ReadPixels(pixels_, width, height) &&
            device_.WritePng(path, pixels_.data(), width, height);
  if (ok) {
    ++written_;
    engine::Log::Info("Screenshot written: " + path);
  } else {
    // A failure is counted and logged, and the run goes on.
    ++failures_;
    engine::Log::Error("Screenshot failed: " + path);
  }
  return ok;
}

// The still period cannot begin while the script plays or screenshots are pending, and a differing
// hash restarts it. Only drawn frames get here, so the time of undrawn ones counts as still. A
// failed read-back leaves the period as it was.
void FrameRunner::WatchPicture(double time) {
  if (!script_.finished() || !pending_.empty()) {
    stillSince_ = -1;
    return;
  }
  int width = 0, height = 0;
  if (!device_.ReadPixels(pixels_, width, height)) return;
  uint64_t hash = HashPixels(pixels_);
  if (stillSince_ < 0 || hash != pictureHash_) {
    pictureHash_ = hash;
    stillSince_ = time;
  }
}

bool FrameRunner::idle() const {
  // A negative stillSince_ means no still period has begun. With idleAfter_ at 2 and a picture
  // unchanged since 5.0, the run is idle from 7.0.
  return idleAfter_ >= 0 && stillSince_ >= 0 && time_ - stillSince_ >= idleAfter_ - kTimeTolerance;
}

}  // namespace app
