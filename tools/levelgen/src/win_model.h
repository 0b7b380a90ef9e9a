#pragma once
// The game's win rule, as the generator checks its levels against it: a stroke sampled like the
// player's finger wins when at least 85 % of its samples lie on a collider of the level and
// every checkpoint had a sample on it.
#include <vector>

#include "geometry.h"

namespace levelgen {

struct Circle {
  Vec centre;
  double radius = 0;
};

struct LevelShape {
  std::vector<Vec> band;  // centre line of the drawing band, level space
  double bandWidth = 0;   // full width of the band
  std::vector<Circle> checkpoints;
};

struct StrokeResult {
  int samples = 0;
  int inside = 0;
  int checkpointsPassed = 0;
  bool wins = false;
};

// The minimum distance between two stored samples of a stroke (0.03 world units of the
// 10-unit-high screen, in reference pixels of the 1280-pixel-high layout).
inline constexpr double kSampleSpacing = 0.03 * 1280 / 10;

// Keeps the points of `path` the way the finger capture does: a point is added when it is more
// than kSampleSpacing away from the last one kept.
std::vector<Vec> CaptureStroke(const std::vector<Vec>& path);
StrokeResult Judge(const LevelShape& level, const std::vector<Vec>& samples);

}  // namespace levelgen
