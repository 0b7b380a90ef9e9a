// RayBurst: the sunburst's triangles, ray by ray and band by band, inside its circle, each
// triangle of one colour stepping from the centre colour to the rim's.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/render/ray_burst.h"

using namespace engine;

namespace {

TEST(RayBurstTest, RaysOfOneColourBandsInsideTheCircle) {
  RayBurst rays;
  rays.rays = 6;
  rays.fill = 0.5f;
  rays.bands = 4;
  rays.centre = {1, 1, 1, 1};
  rays.middle = {1, 0, 0, 0.5f};
  rays.middleAt = 0.5f;
  rays.rim = {1, 0, 0, 0};
  std::vector<platform::Vertex> v;
  std::vector<int> indices;
  rays.Build({-100, -50, 200, 100}, {1, 1, 1, 0.5f}, v, indices);  // radius 50 about (0, 0)

  ASSERT_EQ(indices.size() % 3, 0u);
  std::set<float> alphas;
  double area = 0;
  for (size_t i = 0; i < indices.size(); i += 3) {
    const platform::Vertex &a = v[indices[i]], &b = v[indices[i + 1]], &c = v[indices[i + 2]];
    EXPECT_EQ(a.a, b.a);
    EXPECT_EQ(a.a, c.a);
    EXPECT_GT(a.a, 0) << "bands that are fully clear are left out";
    alphas.insert(a.a);
    for (const platform::Vertex* p : {&a, &b, &c}) EXPECT_LE(std::hypot(p->x, p->y), 50.01f);
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
  }
  // Four bands, tinted by half: 0.875, 0.625 (centre to middle), 0.375, 0.125 (to the rim).
  EXPECT_EQ(alphas, (std::set<float>{0.0625f, 0.1875f, 0.3125f, 0.4375f}));
  // Half of the circle is lit, less the flat arcs of two steps a ray.
  double lit = 3.14159265 * 50 * 50 / 2;
  EXPECT_NEAR(area, lit, lit * 0.03);
}

TEST(RayBurstTest, NothingToDraw) {
  std::vector<platform::Vertex> v{{1, 1}};
  std::vector<int> indices{0, 0, 0};
  RayBurst none;
  none.rays = 0;
  none.Build({0, 0, 10, 10}, {1, 1, 1, 1}, v, indices);
  EXPECT_TRUE(v.empty());
  EXPECT_TRUE(indices.empty());
}

}  // namespace
