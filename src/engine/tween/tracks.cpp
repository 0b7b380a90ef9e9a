#include "engine/tween/tracks.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine::detail {

void LogWrongStartType() {
  Log::Error("Tween start value ignored: its type does not match the tween");
}

namespace {
// The same turn as degrees, within (-180, 180].
float ShortestTurn(float degrees) {
  float d = std::remainder(degrees, 360.0f);
  return d <= -180.0f ? d + 360.0f : d;
}
}  // namespace

void RotationTrack::Begin() {
  ValueTrack::Begin();
  change_ = to_ - from_;
  if (shortest_)
    change_ = {ShortestTurn(change_.x), ShortestTurn(change_.y), ShortestTurn(change_.z)};
}

void RotationTrack::Apply(float eased) {
  // At the end the angles read exactly as asked, not as the same turn plus a full circle.
  if (set_) set_(eased == 1.0f ? to_ : from_ + change_ * eased);
}

void PathTrack::Begin() {
  std::vector<Vec3> points;
  points.reserve(waypoints_.size() + 1);
  points.push_back(transform_.position());
  points.insert(points.end(), waypoints_.begin(), waypoints_.end());
  path_ = TweenPath(points, type_, resolution_);
}

void PathTrack::Apply(float eased) { transform_.SetPosition(path_.PointAt(eased)); }

}  // namespace engine::detail
