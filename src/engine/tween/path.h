#pragma once
// A path through waypoints, walked at constant speed: straight segments (Linear) or a
// Catmull-Rom curve approximated by `resolution` straight pieces per segment.
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class PathType { Linear, CatmullRom };

class TweenPath {
 public:
  TweenPath() = default;
  TweenPath(const std::vector<Vec3>& waypoints, PathType type, int resolution);

  // The point at a share of the path's length (clamped to [0, 1]); the first waypoint for a
  // path of zero length.
  Vec3 PointAt(float share) const;
  float length() const { return lengths_.empty() ? 0 : lengths_.back(); }

 private:
  std::vector<Vec3> points_;    // the polyline walked
  std::vector<float> lengths_;  // length from the start to each point
};

}  // namespace engine
