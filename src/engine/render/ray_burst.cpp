#include "engine/render/ray_burst.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Segments of a ray's rim: with 18 rays half lit, a chord lies within half a pixel of its arc at
// a radius of 550 pixels.
constexpr int kArcSteps = 2;
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
}  // namespace

void RayBurst::Build(Rect rect, Color tint, std::vector<platform::Vertex>& vertices,
                     std::vector<int>& indices) const {
  vertices.clear();
  indices.clear();
  if (rays <= 0 || fill <= 0 || bands <= 0) return;
  Vec2 c{rect.x + rect.width / 2, rect.y + rect.height / 2};
  float radius = std::min(rect.width, rect.height) / 2;
  float sector = 2 * kPi / static_cast<float>(rays);
  // With 8 rays and fill 0.5, a sector is 45 degrees and a ray 22.5; fill 1 or more closes the
  // gaps.
  float width = sector * std::clamp(fill, 0.0f, 1.0f);
  // Keeps both divisions in colourAt, by mid and by 1 - mid, away from zero.
  float mid = std::clamp(middleAt, 1e-3f, 1 - 1e-3f);
  // The gradient at a distance from the centre, 0..1.
  auto colourAt = [&](float d) {
    Color k = d < mid ? Lerp(centre, middle, d / mid) : Lerp(middle, rim, (d - mid) / (1 - mid));
    return Mul(k, tint);
  };
  // Band by band, so that the triangles of one colour follow each other (one fill each).
  for (int band = 0; band < bands; ++band) {
    float r0 = radius * static_cast<float>(band) / static_cast<float>(bands);
    float r1 = radius * static_cast<float>(band + 1) / static_cast<float>(bands);
    // Samples halfway through the band: the first of 4 bands spans 0 to 0.25 and takes the colour
    // at 0.125.
    Color k = colourAt((static_cast<float>(band) + 0.5f) / static_cast<float>(bands));
    if (k.a <= 0) continue;
    for (int ray = 0; ray < rays; ++ray) {
      float start = sector * static_cast<float>(ray);
      auto base = static_cast<int>(vertices.size());
      // Adds five pairs, inner vertex then outer, so the pair for step s starts at base + 2 * s.
      for (int s = 0; s <= kArcSteps; ++s) {
        float a = start + width * static_cast<float>(s) / kArcSteps;
        float cosA = std::cos(a), sinA = std::sin(a);
        vertices.push_back({c.x + r0 * cosA, c.y + r0 * sinA, k.r, k.g, k.b, k.a, 0, 0});
        vertices.push_back({c.x + r1 * cosA, c.y + r1 * sinA, k.r, k.g, k.b, k.a, 0, 0});
      }
      for (int s = 0; s < kArcSteps; ++s) {
        int q = base + 2 * s;
        // In band 0 the inner radius is 0 and the inner vertices coincide, so this triangle would
        // have no area.
        if (band > 0) indices.insert(indices.end(), {q, q + 1, q + 2});
        indices.insert(indices.end(), {q + 1, q + 3, q + 2});
      }
    }
  }
}

}  // namespace engine
