/*
 * Turns a list of timed steps into mouse, touch, key and scroll calls on the engine's input state.
 * Each Advance first moves the drags listed in drags_, then walks next_ over the steps that have
 * come due; a Drag step joins drags_ and stays there until its duration is over. The walk stops at
 * the first step still in the future, so the steps must be in order of time.
 */
#include "app/script_player.h"

#include <algorithm>

#include "engine/input/input.h"

namespace app {
namespace {

// Steps at a frame's time are due even when the sum of fixed steps falls a hair short of it.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

// Measures the whole path, then walks it again, using up the wanted length. For (0,0), (10,0),
// (10,30) and 0.5, the total is 40 and 20 is wanted; the first segment leaves 10, a third of the
// second, which gives (10,10).
engine::Vec2 PointAlong(const std::vector<engine::Vec2>& path, double fraction) {
  if (path.empty()) return {};
  double total = 0;
  for (size_t i = 1; i < path.size(); ++i) total += (path[i] - path[i - 1]).Length();
  double wanted = std::clamp(fraction, 0.0, 1.0) * total;
  for (size_t i = 1; i < path.size(); ++i) {
    double segment = (path[i] - path[i - 1]).Length();
    // Repeated points make segments of length zero, which must not be divided by.
    if (wanted <= segment && segment > 0)
      return path[i - 1] + (path[i] - path[i - 1]) * float(wanted / segment);
    wanted -= segment;
  }
  // A single point ends here, as does a remainder left by rounding.
  return path.back();
}

double ScriptPlayer::endTime() const {
  double end = 0;
  for (const ScriptStep& s : script_.steps)
    end = std::max(end, s.time + (s.kind == ScriptStep::Kind::Drag ? s.duration : 0));
  return end;
}

// A negative finger means the mouse, with button 0.
void ScriptPlayer::Press(int finger, engine::Vec2 p, engine::InputState& input) {
  if (finger < 0)
    input.MouseDown(ToScreen(p), 0);
  else
    input.TouchDown(finger, ToScreen(p));
}

void ScriptPlayer::MoveTo(int finger, engine::Vec2 p, engine::InputState& input) {
  if (finger < 0)
    input.MouseMove(ToScreen(p));
  else
    input.TouchMove(finger, ToScreen(p));
}

void ScriptPlayer::Release(int finger, engine::Vec2 p, engine::InputState& input) {
  if (finger < 0)
    input.MouseUp(ToScreen(p), 0);
  else
    input.TouchUp(finger, ToScreen(p));
}

void ScriptPlayer::Advance(double time, int screenHeight, engine::InputState& input,
                           std::vector<std::string>& screenshots) {
  using Kind = ScriptStep::Kind;
  // ToScreen reads this, so it is set before any step is played.
  screenHeight_ = screenHeight;
  double now = time + kTimeTolerance;
  // Drags under way move first, so a step right after a drag sees it finished.
  for (auto it = drags_.begin(); it != drags_.end();) {
    const ScriptStep& d = script_.steps[*it];
    double fraction = (now - d.time) / d.duration;
    MoveTo(d.finger, PointAlong(d.points, fraction), input);
    if (fraction >= 1) {
      Release(d.finger, d.points.back(), input);
      it = drags_.erase(it);
    } else {
      ++it;
    }
  }
  for (; next_ < script_.steps.size() && script_.steps[next_].time <= now; ++next_) {
    const ScriptStep& s = script_.steps[next_];
    switch (s.kind) {
      case Kind::Down:
        Press(s.finger, s.points[0], input);
        break;
      case Kind::Move:
        MoveTo(s.finger, s.points[0], input);
        break;
      case Kind::Up:
        Release(s.finger, s.points[0], input);
        break;
      case Kind::Drag:
        // The press frame shows the first point; the path follows from the next frame on.
        Press(s.finger, s.points.front(), input);
        drags_.push_back(next_);
        break;
      case Kind::Back:
        input.Back();
        break;
      case Kind::Key:
        input.Navigate(s.key);
        break;
      case Kind::Scroll:
        input.Scroll(s.amount);
        break;
      case Kind::MultiTouch:
        input.multiTouchEnabled = s.on;
        break;
      case Kind::Screenshot:
        screenshots.push_back(s.file);
        break;
    }
  }
}

}  // namespace app
