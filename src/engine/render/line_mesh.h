#pragma once
// Triangulation of a thick polyline with round joins and caps. The solid body reaches width / 2
// from the line; a feather ring `feather` wide around it fades to alpha 0 for anti-aliasing.
// Works in any 2D space (the renderer uses target pixels).
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "platform/render_device.h"

namespace engine {

struct TriangleMesh {
  std::vector<platform::Vertex> vertices;
  std::vector<int> indices;
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

// Appends the line to `out`. Points closer than a thousandth of the width to the previous one
// are merged; a single point gives a round dot. Nothing for no points or a width <= 0.
void AppendPolyline(std::span<const Vec2> points, float width, float feather, Color color,
                    TriangleMesh& out);

// The pieces a line is also built of one point at a time (a stroke drawn as it grows): the body
// from `a` to `b` with its feathered edges, and a round dot. A segment with a dot at each end
// covers what AppendPolyline draws for those points.
void AppendSegment(Vec2 a, Vec2 b, float width, float feather, Color color, TriangleMesh& out);
void AppendDot(Vec2 center, float width, float feather, Color color, TriangleMesh& out);

// Segments of a round arc of `radius` so that its chords stay within `tolerance` of the circle.
int ArcSegments(float radius, float radians, float tolerance = 0.25f);

}  // namespace engine
