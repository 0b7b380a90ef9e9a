#include "engine/render/line_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kJoinTolerance = 0.1f;  // same units as the points (pixels when drawing)

class MeshWriter {
 public:
  MeshWriter(TriangleMesh& out, Color color) : out_(out), color_(color) {}

  int Add(Vec2 p, float alpha) {
    out_.vertices.push_back({p.x, p.y, color_.r, color_.g, color_.b, color_.a * alpha, 0, 0});
    return static_cast<int>(out_.vertices.size()) - 1;
  }
  void Triangle(int a, int b, int c) { out_.indices.insert(out_.indices.end(), {a, b, c}); }
  void Quad(int a, int b, int c, int d) {  // a-b-c-d around
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

 private:
  TriangleMesh& out_;
  Color color_;
};

// Room for `more` elements, growing geometrically so that many small appends stay linear.
template <class T>
void Grow(std::vector<T>& v, size_t more) {
  if (v.capacity() < v.size() + more) v.reserve(std::max(v.size() + more, 2 * v.capacity()));
}

Vec2 Normalized(Vec2 v) {
  float len = v.Length();
  return len > 0 ? v / len : Vec2{1, 0};
}
Vec2 Perpendicular(Vec2 v) { return {-v.y, v.x}; }
Vec2 Rotate(Vec2 v, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A fan around `center` from direction `from` turning by `sweep` radians (sign: direction):
// solid to `half`, fading out to `half + feather`.
void Fan(MeshWriter& w, Vec2 center, Vec2 from, float sweep, float half, float feather) {
  int steps = ArcSegments(half + feather, std::abs(sweep));
  float c = std::cos(sweep / steps), s = std::sin(sweep / steps);
  int hub = w.Add(center, 1);
  Vec2 dir = from;
  int prevIn = w.Add(center + dir * half, 1);
  int prevOut = w.Add(center + dir * (half + feather), 0);
  for (int i = 1; i <= steps; ++i) {
    dir = i == steps ? Rotate(from, sweep) : Vec2{dir.x * c - dir.y * s, dir.x * s + dir.y * c};
    int in = w.Add(center + dir * half, 1);
    int out = w.Add(center + dir * (half + feather), 0);
    w.Triangle(hub, prevIn, in);
    w.Quad(prevIn, prevOut, out, in);
    prevIn = in;
    prevOut = out;
  }
}

// The body of one segment with its two feathered edges.
void Segment(MeshWriter& w, Vec2 a, Vec2 b, float half, float feather) {
  Vec2 n = Perpendicular(Normalized(b - a));
  Vec2 inner = n * half, outer = n * (half + feather);
  int la = w.Add(a + inner, 1), lb = w.Add(b + inner, 1);
  int ra = w.Add(a - inner, 1), rb = w.Add(b - inner, 1);
  int lao = w.Add(a + outer, 0), lbo = w.Add(b + outer, 0);
  int rao = w.Add(a - outer, 0), rbo = w.Add(b - outer, 0);
  w.Quad(la, lb, rb, ra);
  w.Quad(lao, lbo, lb, la);
  w.Quad(ra, rb, rbo, rao);
}

}  // namespace

void AppendSegment(Vec2 a, Vec2 b, float width, float feather, Color color, TriangleMesh& out) {
  if (!(width > 0) || (b - a).SqrLength() <= 0) return;
  MeshWriter w(out, color);
  Segment(w, a, b, width / 2, std::max(feather, 0.0f));
}

void AppendDot(Vec2 center, float width, float feather, Color color, TriangleMesh& out) {
  if (!(width > 0)) return;
  MeshWriter w(out, color);
  Fan(w, center, {1, 0}, 2 * kPi, width / 2, std::max(feather, 0.0f));
}

int ArcSegments(float radius, float radians, float tolerance) {
  if (radius <= tolerance) return std::max(1, static_cast<int>(std::ceil(radians / (kPi / 2))));
  // A chord of angle t strays radius * (1 - cos(t / 2)) from the circle.
  float step = 2 * std::acos(1 - tolerance / radius);
  int n = static_cast<int>(std::ceil(radians / step));
  return std::clamp(n, 1, 64);
}

void AppendPolyline(std::span<const Vec2> points, float width, float feather, Color color,
                    TriangleMesh& out) {
  if (points.empty() || !(width > 0)) return;
  float half = width / 2;
  feather = std::max(feather, 0.0f);
  float mergeDistance = width * 1e-3f;

  std::vector<Vec2> pts;
  pts.reserve(points.size());
  for (Vec2 p : points)
    if (pts.empty() || (p - pts.back()).SqrLength() > mergeDistance * mergeDistance)
      pts.push_back(p);

  // Segments take 8 vertices and 18 indices, a join or cap fan about 10 and 27.
  Grow(out.vertices, pts.size() * 18 + 32);
  Grow(out.indices, pts.size() * 45 + 64);
  MeshWriter w(out, color);
  if (pts.size() == 1) {
    Fan(w, pts[0], {1, 0}, 2 * kPi, half, feather);
    return;
  }
  for (size_t i = 0; i + 1 < pts.size(); ++i) Segment(w, pts[i], pts[i + 1], half, feather);

  // Round caps: half circles beyond both ends.
  Vec2 first = Normalized(pts[1] - pts[0]);
  Fan(w, pts[0], Perpendicular(first), kPi, half, feather);
  Vec2 last = Normalized(pts.back() - pts[pts.size() - 2]);
  Fan(w, pts.back(), Perpendicular(last) * -1, kPi, half, feather);

  // Round joins on the outer side of each turn; the inner sides overlap. A turn so slight that
  // the segments' corners stray less than the tolerance from the round join needs none.
  const float outer = half + feather;
  for (size_t i = 1; i + 1 < pts.size(); ++i) {
    Vec2 d0 = Normalized(pts[i] - pts[i - 1]);
    Vec2 d1 = Normalized(pts[i + 1] - pts[i]);
    float turn = std::atan2(d0.Cross(d1), d0.Dot(d1));
    if (outer * (1 - std::cos(turn / 2)) < kJoinTolerance) continue;
    // Turning left (positive), the outer side is on the right.
    Vec2 from = turn > 0 ? Perpendicular(d0) * -1 : Perpendicular(d0);
    Fan(w, pts[i], from, turn, half, feather);
  }
}

}  // namespace engine
