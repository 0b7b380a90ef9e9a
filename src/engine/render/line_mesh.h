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

// Segments of a round arc of `radius` so that its chords stay within `tolerance` of the circle.
int ArcSegments(float radius, float radians, float tolerance = 0.25f);

}  // namespace engine
