/*
 * Implements the collider shapes as local-space tests. Setters clamp or store their input and end
 * with ShapeChanged, so a registered collider gets its box refitted. LocalBounds supplies the box
 * for the broad phase, and OverlapsLocalSegment gives the exact answer, with a == b as the point
 * query. Circle, capsule and polyline compare squared distances with a squared radius; the box
 * clips the segment, and the polygon combines an edge test with a winding sum.
 */
#include "engine/physics/colliders.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {

// NaN fails the comparison as well, so it is logged and becomes 0.
float NonNegative(float value, std::string_view what) {
  if (value >= 0) return value;
  Log::Error(std::string(what) + " must not be negative, taken as 0: " + std::to_string(value));
  return 0;
}

// Each component is clamped on its own: (-2, 3) becomes (0, 3) with one error line.
Vec2 NonNegative(Vec2 value, std::string_view what) {
  if (value.x >= 0 && value.y >= 0) return value;
  Log::Error(std::string(what) + " must not be negative, taken as 0: " + std::to_string(value.x) +
             ", " + std::to_string(value.y));
  return {std::max(value.x, 0.0f), std::max(value.y, 0.0f)};
}

// Whether segment a-b meets the box [min, max], edges included (slab clipping).
bool SegmentMeetsBox(Vec2 a, Vec2 b, Vec2 min, Vec2 max) {
  // The stretch of the segment still inside, as fractions from a (0) to b (1); each axis narrows
  // it. For a = (-1, 0), b = (3, 0) and the box (0, -1) to (1, 1), x gives 0.25 to 0.5 and y
  // leaves that alone, so they meet.
  float enter = 0, leave = 1;
  const float from[2] = {a.x, a.y}, delta[2] = {b.x - a.x, b.y - a.y};
  const float lo[2] = {min.x, min.y}, hi[2] = {max.x, max.y};
  for (int axis = 0; axis < 2; ++axis) {
    // Without movement on this axis the division below would be by zero; the start alone decides
    // whether the segment lies in the slab.
    if (delta[axis] == 0) {
      if (from[axis] < lo[axis] || from[axis] > hi[axis]) return false;
      continue;
    }
    float t1 = (lo[axis] - from[axis]) / delta[axis];
    float t2 = (hi[axis] - from[axis]) / delta[axis];
    // A segment running towards smaller coordinates reaches the hi side first.
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    leave = std::min(leave, t2);
    // Strict, so a segment that only grazes a corner, where enter equals leave, still counts.
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace

// Circle

void CircleCollider2D::SetRadius(float radius) {
  radius_ = NonNegative(radius, "CircleCollider2D radius");
  ShapeChanged();
}

Aabb CircleCollider2D::LocalBounds() const {
  return Aabb::Around(offset(), offset()).Expanded(radius_);
}

bool CircleCollider2D::OverlapsLocalSegment(Vec2 a, Vec2 b) const {
  return DistanceSqPointSegment(offset(), a, b) <= radius_ * radius_;
}

// Box

void BoxCollider2D::SetSize(Vec2 size) {
  size_ = NonNegative(size, "BoxCollider2D size");
  ShapeChanged();
}

Aabb BoxCollider2D::LocalBounds() const {
  Vec2 half = size_ * 0.5f;
  return {offset() - half, offset() + half};
}

bool BoxCollider2D::OverlapsLocalSegment(Vec2 a, Vec2 b) const {
  Aabb box = LocalBounds();
  if (a == b) return box.Contains(a);
  return SegmentMeetsBox(a, b, box.min, box.max);
}

// Capsule

void CapsuleCollider2D::SetSize(Vec2 size) {
  size_ = NonNegative(size, "CapsuleCollider2D size");
  ShapeChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D direction) {
  direction_ = direction;
  ShapeChanged();
}

float CapsuleCollider2D::radius() const {
  return 0.5f * (direction_ == CapsuleDirection2D::Vertical ? size_.x : size_.y);
}

// A vertical capsule of size (1, 3) has radius 0.5 and half spine (0, 1), which adds up to the
// half height 1.5. For size (2, 1) the difference 0.5 - 1 is clamped to 0, leaving a circle of
// radius 1.
Vec2 CapsuleCollider2D::halfSpine() const {
  float r = radius();
  if (direction_ == CapsuleDirection2D::Vertical) return {0, std::max(0.0f, 0.5f * size_.y - r)};
  return {std::max(0.0f, 0.5f * size_.x - r), 0};
}

Aabb CapsuleCollider2D::LocalBounds() const {
  Vec2 spine = halfSpine();
  return Aabb::Around(offset() - spine, offset() + spine).Expanded(radius());
}

bool CapsuleCollider2D::OverlapsLocalSegment(Vec2 a, Vec2 b) const {
  Vec2 spine = halfSpine();
  float r = radius();
  // A stadium is the set of points within r of its core segment, so one distance covers both caps
  // and sides.
  return DistanceSqSegmentSegment(a, b, offset() - spine, offset() + spine) <= r * r;
}

// Polygon

void PolygonCollider2D::SetPaths(std::vector<std::vector<Vec2>> paths) {
  paths_ = std::move(paths);
  bool any = false;
  for (const auto& path : paths_) {
    if (path.size() < 3) continue;
    for (Vec2 p : path) {
      // The first usable point replaces the bounds left by an earlier call; later points only grow
      // them.
      bounds_ = any ? bounds_.Union(Aabb::Around(p, p)) : Aabb::Around(p, p);
      any = true;
    }
  }
  if (!any) bounds_ = {{0, 0}, {0, 0}};
  Vec2 extent = bounds_.Size();
  // Relative to the larger side: an extent of 100 by 20 gives 0.001. The 1e-3 floor keeps the
  // tolerance above zero for tiny or empty shapes.
  edgeTolerance_ = 1e-5f * std::max({extent.x, extent.y, 1e-3f});
  ShapeChanged();
}

Aabb PolygonCollider2D::LocalBounds() const {
  return {bounds_.min + offset(), bounds_.max + offset()};
}

bool PolygonCollider2D::OverlapsLocalSegment(Vec2 a, Vec2 b) const {
  // paths_ and bounds_ exclude the offset, so the query is shifted instead of every point.
  a = a - offset();
  b = b - offset();
  if (!Aabb::Around(a, b).Overlaps(bounds_.Expanded(edgeTolerance_))) return false;
  // A segment meets the fill when it touches an edge or, touching none, lies inside.
  float toleranceSq = edgeTolerance_ * edgeTolerance_;
  Aabb reach = Aabb::Around(a, b).Expanded(edgeTolerance_);
  int winding = 0;
  for (const auto& path : paths_) {
    if (path.size() < 3) continue;
    for (size_t i = 0, n = path.size(); i < n; ++i) {
      Vec2 p = path[i], q = path[(i + 1) % n];
      if (reach.Overlaps(Aabb::Around(p, q)) && DistanceSqSegmentSegment(a, b, p, q) <= toleranceSq)
        return true;
    }
    winding += WindingNumber(a, path);
  }
  // Reached only when no edge was touched, so the whole segment lies on one side of the outline
  // and `a` speaks for all of it. Inside a hole, +1 from the outer path and -1 from the hole sum
  // to 0.
  return winding != 0;
}

// Polyline

void PolylineCollider2D::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  ShapeChanged();
}

void PolylineCollider2D::SetWidth(float width) {
  width_ = NonNegative(width, "PolylineCollider2D width");
  ShapeChanged();
}

Aabb PolylineCollider2D::LocalBounds() const {
  if (points_.empty()) return Aabb::Around(offset(), offset());
  Aabb box = Aabb::Around(points_[0], points_[0]);
  for (Vec2 p : points_) box = box.Union(Aabb::Around(p, p));
  return Aabb{box.min + offset(), box.max + offset()}.Expanded(0.5f * width_);
}

bool PolylineCollider2D::OverlapsLocalSegment(Vec2 a, Vec2 b) const {
  if (points_.empty()) return false;
  a = a - offset();
  b = b - offset();
  float r = 0.5f * width_, rSq = r * r;
  // The loop below needs two points and would skip a lone one, so it is tested here as a segment
  // of zero length.
  if (points_.size() == 1) return DistanceSqSegmentSegment(a, b, points_[0], points_[0]) <= rSq;
  // A segment's box grown by the half width must meet the query's box before the exact test.
  Aabb reach = Aabb::Around(a, b).Expanded(r);
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    Vec2 p = points_[i], q = points_[i + 1];
    if (reach.Overlaps(Aabb::Around(p, q)) && DistanceSqSegmentSegment(a, b, p, q) <= rSq)
      return true;
  }
  return false;
}

}  // namespace engine
