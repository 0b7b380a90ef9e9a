#pragma once
// Plays an input script into the engine's input state, frame by frame.
#include <string>
#include <vector>

#include "app/input_script.h"

namespace engine {
class InputState;
}

namespace app {

class ScriptPlayer {
 public:
  explicit ScriptPlayer(InputScript script = {}) : script_(std::move(script)) {}

  // Feeds every step due at `time` (seconds since start, the time of the frame about to run)
  // into `input`, and the ongoing drags their position at that time. Script coordinates are
  // turned into the engine's (origin lower-left) with the output height. Screenshot steps that
  // fell due are appended to `screenshots`.
  void Advance(double time, int screenHeight, engine::InputState& input,
               std::vector<std::string>& screenshots);

  // Every step has been played and no drag is under way.
  bool finished() const { return next_ >= script_.steps.size() && drags_.empty(); }
  // The time at which the last step (or drag) ends.
  double endTime() const;

 private:
  void Press(int finger, engine::Vec2 p, engine::InputState& input);
  void MoveTo(int finger, engine::Vec2 p, engine::InputState& input);
  void Release(int finger, engine::Vec2 p, engine::InputState& input);
  engine::Vec2 ToScreen(engine::Vec2 p) const { return {p.x, float(screenHeight_) - p.y}; }

  InputScript script_;
  size_t next_ = 0;
  std::vector<size_t> drags_;  // steps of the drags under way
  int screenHeight_ = 0;
};

// The point a distance `fraction` (0..1) along a polyline, by length.
engine::Vec2 PointAlong(const std::vector<engine::Vec2>& path, double fraction);

}  // namespace app
