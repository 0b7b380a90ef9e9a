/*
 * Flattens waypoints into a polyline with running lengths, then finds points on it by distance.
 * The constructor builds both arrays in step, one length per point, and PointAt relies on that
 * when it uses an index from one in the other.
 */
#include "engine/tween/path.h"

#include <algorithm>

namespace engine {

namespace {
// Runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the bend.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
          (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
         0.5f;
}
}  // namespace

TweenPath::TweenPath(const std::vector<Vec3>& waypoints, PathType type, int resolution) {
  if (type == PathType::Linear || waypoints.size() < 3) {
    points_ = waypoints;
  } else {
    // The ends get mirrored control points, so the curve starts and ends on the waypoints.
    const int pieces = std::max(1, resolution);
    const size_t n = waypoints.size();
    // The index is signed because the first segment asks for point -1.
    auto at = [&](long i) {
      if (i < 0) return waypoints[0] * 2 - waypoints[1];
      if (i >= static_cast<long>(n)) return waypoints[n - 1] * 2 - waypoints[n - 2];
      return waypoints[i];
    };
    points_.push_back(waypoints[0]);
    // k starts at 1 since each segment's start is already stored: 3 waypoints at resolution 10
    // give 1 + 2 * 10 = 21 points.
    for (long s = 0; s + 1 < static_cast<long>(n); ++s)
      for (int k = 1; k <= pieces; ++k)
        points_.push_back(
            CatmullRom(at(s - 1), at(s), at(s + 1), at(s + 2), static_cast<float>(k) / pieces));
  }
  float total = 0;
  for (size_t i = 0; i < points_.size(); ++i) {
    if (i > 0) total += (points_[i] - points_[i - 1]).Length();
    lengths_.push_back(total);
  }
}

Vec3 TweenPath::PointAt(float share) const {
  if (points_.empty()) return {};
  const float total = length();
  if (total <= 0) return points_.front();
  // The clamp holds an overshooting ease at the path's end. With lengths 0, 2, 10, a share of 0.5
  // gives d = 5, in the last segment at t = 3/8.
  const float d = std::clamp(share, 0.0f, 1.0f) * total;
  // The first point at least d along the path ends the segment that holds d.
  size_t i = std::lower_bound(lengths_.begin(), lengths_.end(), d) - lengths_.begin();
  if (i == 0) return points_.front();
  if (i >= points_.size()) return points_.back();
  const float segment = lengths_[i] - lengths_[i - 1];
  const float t = segment > 0 ? (d - lengths_[i - 1]) / segment : 1;
  return Vec3::Lerp(points_[i - 1], points_[i], t);
}

}  // namespace engine
