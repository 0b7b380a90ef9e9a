// Triangulation of thick polylines and the LineRenderer's points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/line_mesh.h"
#include "engine/render/line_renderer.h"

using namespace engine;

namespace {

// Projects p onto the line through a and b and clamps the result to the segment, so points past an
// end measure to that end. For p = (120, 10) and the segment (0, 0)-(100, 0), t = 1.2 becomes 1
// and the distance is about 22.4.
float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  // Repeated points make a segment of zero length; t = 0 then avoids dividing by zero and measures
  // to a.
  float t = ab.SqrLength() > 0 ? std::clamp((p - a).Dot(ab) / ab.SqrLength(), 0.0f, 1.0f) : 0;
  return (p - (a + ab * t)).Length();
}

float DistanceToPolyline(Vec2 p, const std::vector<Vec2>& line) {
  // A single point has no segment, so the loop below would not run and would leave the 1e30 start
  // value.
  if (line.size() == 1) return (p - line[0]).Length();
  float d = 1e30f;
  for (size_t i = 0; i + 1 < line.size(); ++i)
    d = std::min(d, DistanceToSegment(p, line[i], line[i + 1]));
  return d;
}

// Each cross product tells on which side of an edge p lies. Only mixed signs mean outside, so both
// windings work and a point on an edge counts as inside.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  float d1 = (b - a).Cross(p - a), d2 = (c - b).Cross(p - b), d3 = (a - c).Cross(p - c);
  bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

Vec2 At(const TriangleMesh& m, int i) { return {m.vertices[i].x, m.vertices[i].y}; }

// Whether a triangle covers p; `solidOnly`: only triangles without a transparent corner.
bool Covered(const TriangleMesh& m, Vec2 p, bool solidOnly) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    int a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    // One corner with zero alpha makes the triangle part of the fading rim, which must not count
    // as solid body.
    if (solidOnly && (m.vertices[a].a == 0 || m.vertices[b].a == 0 || m.vertices[c].a == 0))
      continue;
    if (InTriangle(p, At(m, a), At(m, b), At(m, c))) return true;
  }
  return false;
}

struct Shape {
  const char* name;
  std::vector<Vec2> points;
};

// These are the awkward inputs: no segment at all, a sharp turn back, steps of 5 units that are
// shorter than the stroke's width of 20, zero-length segments, and an end that meets its start.
const Shape kShapes[] = {
    {"dot", {{50, 50}}},
    {"segment", {{0, 0}, {100, 0}}},
    {"right angle", {{0, 0}, {100, 0}, {100, 100}}},
    {"hairpin", {{0, 0}, {100, 0}, {0, 10}}},
    {"zig-zag of short steps", {{0, 0}, {4, 3}, {8, 0}, {12, 3}, {16, 0}, {20, 3}, {24, 0}}},
    {"repeated points", {{0, 0}, {0, 0}, {50, 50}, {50, 50}, {100, 0}}},
    {"closed loop", {{0, 0}, {60, 0}, {60, 60}, {0, 60}, {0, 0}}},
};

TEST(LineMeshTest, CoversExactlyTheRoundedStroke) {
  const float width = 20, feather = 1.5f, half = width / 2;
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    TriangleMesh mesh;
    AppendPolyline(s.points, width, feather, {0.2f, 0.4f, 0.6f, 0.8f}, mesh);
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // A fatal check, because Covered later uses these indices to read the vertices without testing
    // them.
    for (int i : mesh.indices) ASSERT_TRUE(i >= 0 && i < static_cast<int>(mesh.vertices.size()));

    // Solid vertices lie within the half width, transparent ones within the feather (on its
    // outer edge, or inside a neighbouring segment where segments overlap at a join).
    for (const auto& v : mesh.vertices) {
      // The plain distance to the centre line serves as the reference: the ideal stroke is every
      // point within 10 units of it, with the feather reaching out to 11.5.
      float d = DistanceToPolyline({v.x, v.y}, s.points);
      EXPECT_FLOAT_EQ(v.r, 0.2f);
      if (v.a > 0) {
        EXPECT_FLOAT_EQ(v.a, 0.8f);
        EXPECT_LE(d, half + 1e-3f);
      } else {
        EXPECT_LE(d, half + feather + 1e-3f);
      }
    }
    // Sample a grid: inside the body it is solid; beyond the feather nothing is drawn.
    for (float x = -40; x <= 140; x += 1.7f)
      for (float y = -40; y <= 140; y += 1.3f) {
        float d = DistanceToPolyline({x, y}, s.points);
        // The half unit of slack allows for round caps and joins built from flat pieces, which cut
        // slightly inside the true circle. Points between 9.5 and 11.51 are left unchecked.
        if (d < half - 0.5f) {
          ASSERT_TRUE(Covered(mesh, {x, y}, true)) << x << "," << y;
        }
        if (d > half + feather + 0.01f) {
          ASSERT_FALSE(Covered(mesh, {x, y}, false)) << x << "," << y;
        }
      }
  }
}

TEST(LineMeshTest, GrowsWithThePointCountAndAppends) {
  // Counts triangles in a fresh mesh, so the results of different polylines can be compared.
  auto count = [](std::vector<Vec2> points) {
    TriangleMesh m;
    AppendPolyline(points, 10, 1, Color::White(), m);
    return m.indices.size() / 3;
  };
  std::vector<Vec2> straight;
  for (int i = 0; i < 10; ++i) straight.push_back({i * 10.f, 0});
  // A straight line needs no joins: six triangles a segment, and two caps.
  size_t caps = count({{0, 0}, {10, 0}}) - 6;
  // Ten points make nine segments, so 54 triangles plus the caps; any join added between collinear
  // segments would raise the count.
  EXPECT_EQ(count(straight), 9 * 6 + caps);
  // Both lines have two segments, so the extra triangles can only come from the corner.
  EXPECT_GT(count({{0, 0}, {10, 0}, {10, 10}}), count({{0, 0}, {10, 0}, {20, 0}}));

  TriangleMesh m;
  // The comma operator runs the append first and then yields the vertex count, which must remain 0
  // for an empty line.
  EXPECT_EQ((AppendPolyline({}, 10, 1, Color::White(), m), m.vertices.size()), 0u);
  std::vector<Vec2> two{{0, 0}, {1, 1}};
  // A zero width draws nothing, even though the feather is 1.
  AppendPolyline(two, 0, 1, Color::White(), m);
  EXPECT_TRUE(m.vertices.empty());
  AppendPolyline(two, 4, 1, Color::White(), m);
  size_t first = m.vertices.size();
  // The second stroke must keep the first one's vertices and shift its own indices past them,
  // still within the doubled array.
  AppendPolyline(two, 4, 1, Color::White(), m);
  EXPECT_EQ(m.vertices.size(), 2 * first);
  for (int i : m.indices) EXPECT_LT(i, static_cast<int>(m.vertices.size()));
}

TEST(LineMeshTest, ArcsGetEnoughSegmentsToStaySmooth) {
  EXPECT_EQ(ArcSegments(0.1f, kPi), 2);  // tiny: a few
  EXPECT_GE(ArcSegments(10, kPi), 8);
  EXPECT_GT(ArcSegments(100, kPi), ArcSegments(10, kPi));
  // The upper limit keeps a huge radius from producing an unbounded number of vertices.
  EXPECT_LE(ArcSegments(1e6f, 2 * kPi), 64);
}

TEST(LineRendererTest, PointsFollowTheCountAndIndexChecks) {
  World world;
  auto* line = world.CreateObject("line")->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  EXPECT_EQ(line->GetPosition(1), (Vec3{}));
  line->SetPosition(1, {1, 2, 80});
  line->SetPositionCount(3);  // new points copy the last one
  EXPECT_EQ(line->GetPosition(2), (Vec3{1, 2, 80}));
  line->SetPositionCount(1);
  EXPECT_EQ(line->positionCount(), 1);
  {
    ScopedLogCapture log;
    // Setting a point never grows the line: index 5 with one point is logged and ignored.
    line->SetPosition(5, {9, 9, 9});
    EXPECT_TRUE(log->Contains("index out of range: 5"));
    EXPECT_EQ(line->positionCount(), 1);
  }
  std::vector<Vec3> points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  // Replaces the whole list, so the count goes from 1 to 3 without a call to SetPositionCount.
  line->SetPositions(points);
  EXPECT_EQ(line->positions(), points);
  line->SetPositionCount(0);
  EXPECT_EQ(line->positionCount(), 0);
}

}  // namespace
