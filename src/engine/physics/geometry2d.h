#pragma once
// Plane geometry used by the collider shapes: axis-aligned boxes, distances between points and
// segments, and the winding number of a closed path.
#include <algorithm>
#include <span>

#include "engine/core/math.h"

namespace engine {

// An axis-aligned box; min > max on an axis means empty.
struct Aabb {
  Vec2 min, max;

  // The smallest box holding both points.
  static Aabb Around(Vec2 a, Vec2 b) {
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
  }
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  bool Contains(const Aabb& o) const {
    return o.min.x >= min.x && o.max.x <= max.x && o.min.y >= min.y && o.max.y <= max.y;
  }
  bool Overlaps(const Aabb& o) const {
    return o.min.x <= max.x && o.max.x >= min.x && o.min.y <= max.y && o.max.y >= min.y;
  }
  Aabb Union(const Aabb& o) const;
  Aabb Expanded(float margin) const;
  Vec2 Size() const { return max - min; }
  float Perimeter() const { return 2 * (max.x - min.x + max.y - min.y); }
  // The bounds of this box carried through an affine transform.
  Aabb Transformed(const Affine2& m) const;
};

float DistanceSqPointSegment(Vec2 p, Vec2 a, Vec2 b);
// Zero when the segments touch or cross; a == b makes the first one a point.
float DistanceSqSegmentSegment(Vec2 a, Vec2 b, Vec2 c, Vec2 d);
// How many times the closed path (last point joined to the first) winds around p,
// counter-clockwise positive. Points exactly on the path may count either way.
int WindingNumber(Vec2 p, std::span<const Vec2> path);

}  // namespace engine
