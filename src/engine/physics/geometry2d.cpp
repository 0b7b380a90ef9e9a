#include "engine/physics/geometry2d.h"

#include <algorithm>

namespace engine {

Aabb Aabb::Union(const Aabb& o) const {
  return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y)},
          {std::max(max.x, o.max.x), std::max(max.y, o.max.y)}};
}

Aabb Aabb::Expanded(float margin) const {
  return {{min.x - margin, min.y - margin}, {max.x + margin, max.y + margin}};
}

Aabb Aabb::Transformed(const Affine2& m) const {
  Aabb out = Around(m.Apply(min), m.Apply(max));
  out = out.Union(Around(m.Apply({min.x, max.y}), m.Apply({max.x, min.y})));
  return out;
}

float DistanceSqPointSegment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float len = ab.SqrLength();
  float t = len > 0 ? std::clamp((p - a).Dot(ab) / len, 0.0f, 1.0f) : 0.0f;
  return (p - (a + ab * t)).SqrLength();
}

float DistanceSqSegmentSegment(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  if (a == b) return DistanceSqPointSegment(a, c, d);
  // A proper crossing: each segment's end points lie strictly on both sides of the other.
  float o1 = (b - a).Cross(c - a), o2 = (b - a).Cross(d - a);
  float o3 = (d - c).Cross(a - c), o4 = (d - c).Cross(b - c);
  if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
    return 0;
  // Otherwise the closest pair has an end point in it (touching cases give zero here).
  return std::min({DistanceSqPointSegment(a, c, d), DistanceSqPointSegment(b, c, d),
                   DistanceSqPointSegment(c, a, b), DistanceSqPointSegment(d, a, b)});
}

int WindingNumber(Vec2 p, std::span<const Vec2> path) {
  int winding = 0;
  for (size_t i = 0, n = path.size(); i < n; ++i) {
    Vec2 a = path[i], b = path[(i + 1) % n];
    float side = (b - a).Cross(p - a);  // > 0: p lies left of a->b
    if (a.y <= p.y) {
      if (b.y > p.y && side > 0) ++winding;  // upward crossing with p on the left
    } else if (b.y <= p.y && side < 0) {
      --winding;  // downward crossing with p on the right
    }
  }
  return winding;
}

}  // namespace engine
