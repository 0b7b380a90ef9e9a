// Triangles prepared for SDL's software renderer: quads found as rectangles, large triangles
// split until the rasteriser can take them, the picture unchanged; and the device drawing full-
// screen pictures in every triangle order without crashing.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

#include "backends/sdl/software/software_geometry.h"
#include "support/offscreen.h"

namespace {

using backends::sdl::FitsSoftwareRasteriser;
using backends::sdl::SoftwareGeometry;
using platform::TextureSize;
using platform::Vertex;
using testing_app::Near;

// The corners of a w x h quad at the origin, texture mapped 0..1: top-left, top-right,
// bottom-right, bottom-left.
std::vector<Vertex> Quad(float w, float h, float alpha = 1) {
  return {{0, 0, 1, 1, 1, alpha, 0, 0},
          {w, 0, 1, 1, 1, alpha, 1, 0},
          {w, h, 1, 1, 1, alpha, 1, 1},
          {0, h, 1, 1, 1, alpha, 0, 1}};
}

double Area(const Vertex& a, const Vertex& b, const Vertex& c) {
  return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

double TotalArea(const SoftwareGeometry& g) {
  double total = 0;
  for (size_t i = 0; i + 2 < g.indices.size(); i += 3)
    total +=
        Area(g.vertices[g.indices[i]], g.vertices[g.indices[i + 1]], g.vertices[g.indices[i + 2]]);
  return total;
}

const TextureSize kPicture{720, 1280}, kScreen{720, 1280};

TEST(SoftwareGeometry, QuadsInAnyTriangleOrderBecomeRectangles) {
  struct Case {
    const char* name;
    std::vector<int> indices;
  } cases[] = {
      {"012 023", {0, 1, 2, 0, 2, 3}},
      {"013 123", {0, 1, 3, 1, 2, 3}},
      {"230 012", {2, 3, 0, 0, 1, 2}},
      {"counter-clockwise", {0, 3, 2, 0, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoftwareGeometry g;
    auto quad = Quad(720, 1280, 0.5f);
    g.Build(quad, c.indices, kPicture, kScreen);
    ASSERT_EQ(g.steps.size(), 1u);
    ASSERT_TRUE(g.steps[0].isRect);
    const auto& r = g.steps[0].rect;
    EXPECT_EQ(r.width, 720);
    EXPECT_EQ(r.height, 1280);
    EXPECT_EQ(r.u0, 0);
    EXPECT_EQ(r.u1, 1);
    EXPECT_EQ(r.colour.a, 0.5f);
  }
}

TEST(SoftwareGeometry, AMirroredMappingIsARectangleWithItsCoordinatesReversed) {
  auto quad = Quad(100, 100);
  for (auto& v : quad) v.u = 1 - v.u;
  SoftwareGeometry g;
  g.Build(quad, std::vector<int>{0, 1, 2, 0, 2, 3}, {64, 64}, kScreen);
  ASSERT_EQ(g.steps.size(), 1u);
  ASSERT_TRUE(g.steps[0].isRect);
  EXPECT_EQ(g.steps[0].rect.u0, 1);
  EXPECT_EQ(g.steps[0].rect.u1, 0);
}

TEST(SoftwareGeometry, WhatIsNotAPlainRectangleStaysTriangles) {
  struct Case {
    const char* name;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
  } cases[] = {
      {"rotated", {{50, 0}, {100, 50}, {50, 100}, {0, 50}}, {0, 1, 2, 0, 2, 3}},
      {"two colours", {{0, 0}, {10, 0}, {10, 10, 1, 0, 0, 1}, {0, 10}}, {0, 1, 2, 0, 2, 3}},
      {"overlapping halves", Quad(10, 10), {0, 1, 2, 0, 1, 3}},
      {"one triangle", Quad(10, 10), {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoftwareGeometry g;
    // Textured: plain triangles of one colour are filled as rows instead (below).
    g.Build(c.vertices, c.indices, kPicture, kScreen);
    for (const auto& s : g.steps) EXPECT_FALSE(s.isRect);
    EXPECT_EQ(g.indices, c.indices);  // small enough to pass as they are
  }
}

TEST(SoftwareGeometry, LargeTrianglesAreSplitUntilTheyFitCoveringTheSameArea) {
  // A full-screen picture rotated by 30 degrees about the screen centre.
  auto quad = Quad(720, 1280);
  const float c = std::cos(0.5236f), s = std::sin(0.5236f);
  for (auto& v : quad) {
    float x = v.x - 360, y = v.y - 640;
    v.x = 360 + x * c - y * s;
    v.y = 640 + x * s + y * c;
  }
  ASSERT_FALSE(FitsSoftwareRasteriser(quad[0], quad[1], quad[2], kPicture));
  SoftwareGeometry g;
  // A target large enough that nothing is dropped.
  g.Build(quad, std::vector<int>{0, 1, 2, 0, 2, 3}, kPicture, {5000, 5000});
  ASSERT_GT(g.indices.size(), 6u);
  EXPECT_NEAR(TotalArea(g), 720.0 * 1280.0, 1.0);
  for (size_t i = 0; i < g.indices.size(); i += 3)
    ASSERT_TRUE(FitsSoftwareRasteriser(g.vertices[g.indices[i]], g.vertices[g.indices[i + 1]],
                                       g.vertices[g.indices[i + 2]], kPicture));
  // Texture coordinates follow positions: the piece vertices lie on the same affine mapping.
  for (const Vertex& v : g.vertices) {
    float x = v.x - 360, y = v.y - 640;
    float ux = (x * c + y * s + 360) / 720, vy = (-x * s + y * c + 640) / 1280;
    EXPECT_NEAR(v.u, ux, 1e-3);
    EXPECT_NEAR(v.v, vy, 1e-3);
  }
}

TEST(SoftwareGeometry, TrianglesOutsideTheTargetAndBadIndicesAreDropped) {
  std::vector<Vertex> v{{-50, -50}, {-10, -50}, {-10, -10}, {10, 10}, {20, 10}, {20, 20}};
  SoftwareGeometry g;
  g.Build(v, std::vector<int>{0, 1, 2, 3, 4, 5, 3, 4, 99, 0, 1}, {16, 16}, {64, 64});
  EXPECT_EQ(g.indices, (std::vector<int>{3, 4, 5}));
  g.Build(v, std::vector<int>{0, 1, 2, 3, 4, 5, 3, 4, 99, 0, 1}, {}, {64, 64});
  EXPECT_TRUE(g.indices.empty());
  ASSERT_EQ(g.steps.size(), 1u) << "the one inside, as rows";
  EXPECT_TRUE(g.steps[0].isSpans);
}

// The pixels the rows of a one-colour mesh cover, counted per pixel.
std::vector<int> Coverage(const SoftwareGeometry& g, TextureSize target) {
  std::vector<int> hits(size_t(target.width * target.height), 0);
  for (const auto& step : g.steps) {
    if (!step.isSpans && !step.isMapped) continue;
    for (size_t i = step.firstSpan; i < step.firstSpan + step.spanCount; ++i) {
      const auto& span = g.spans[i];
      for (int x = int(span.x); x < int(span.x + span.width); ++x)
        ++hits[size_t(int(span.y) * target.width + x)];
    }
  }
  return hits;
}

TEST(SoftwareGeometry, PlainTrianglesOfOneColourAreFilledAsRowsCoveringEachPixelOnce) {
  const TextureSize target{64, 64};
  // A fan of six triangles around (30.3, 29.7), shared edges at odd angles, partly off-screen.
  std::vector<Vertex> v{{30.3f, 29.7f, 1, 0, 0, 0.5f}};
  std::vector<int> indices;
  for (int i = 0; i <= 6; ++i) {
    float a = float(i) * 2 * 3.14159265f / 6 + 0.1f;
    v.push_back({30.3f + 40 * std::cos(a), 29.7f + 40 * std::sin(a), 1, 0, 0, 0.5f});
    if (i > 0) indices.insert(indices.end(), {0, i, i + 1});
  }
  SoftwareGeometry g;
  g.Build(v, indices, {}, target);
  EXPECT_TRUE(g.indices.empty());
  ASSERT_EQ(g.steps.size(), 1u) << "one colour: one run of rows";
  // The triangles' rows joined where they meet: one span for each row of the hexagon.
  std::set<int> rowsCovered;
  for (const auto& span : g.spans) rowsCovered.insert(span.y);
  EXPECT_EQ(g.spans.size(), rowsCovered.size());
  EXPECT_EQ(g.steps[0].rect.colour.a, 0.5f);
  std::vector<int> hits = Coverage(g, target);
  for (int y = 0; y < target.height; ++y)
    for (int x = 0; x < target.width; ++x) {
      // Every pixel within the hexagon's inner circle, none twice.
      float dx = float(x) + 0.5f - 30.3f, dy = float(y) + 0.5f - 29.7f;
      int hit = hits[size_t(y * target.width + x)];
      ASSERT_LE(hit, 1) << x << "," << y;
      if (dx * dx + dy * dy < 34 * 34) {
        ASSERT_EQ(hit, 1) << x << "," << y;
      }
    }

  // A parallelogram of two triangles, 10 pixels wide on each of its 10 rows: its 100 pixels.
  std::vector<Vertex> slanted{{5, 7}, {15, 7}, {25, 17}, {15, 17}};
  g.Build(slanted, std::vector<int>{0, 1, 2, 2, 3, 0}, {}, target);
  hits = Coverage(g, target);
  EXPECT_EQ(std::accumulate(hits.begin(), hits.end(), 0), 100);
  EXPECT_EQ(*std::max_element(hits.begin(), hits.end()), 1);
  EXPECT_EQ(hits[size_t(7 * 64 + 5)], 1);
  EXPECT_EQ(hits[size_t(7 * 64 + 15)], 0);
  EXPECT_EQ(hits[size_t(16 * 64 + 23)], 1);
  EXPECT_EQ(hits[size_t(16 * 64 + 24)], 0);
}

// A turned sprite: where the device can draw them, its triangles become rows with their
// texture mapping, each pixel once; where it cannot, or the corners differ in colour, triangles.
TEST(SoftwareGeometry, TexturedTrianglesOfOneColourBecomeMappedRowsWhereAsked) {
  const TextureSize target{120, 120}, texture{64, 32};
  std::vector<Vertex> turned = Quad(10, 10);  // for its texture coordinates
  const Vertex corners[4] = {{50, 0}, {100, 50}, {50, 100}, {0, 50}};
  for (int i = 0; i < 4; ++i) {
    turned[size_t(i)].x = corners[i].x;
    turned[size_t(i)].y = corners[i].y;
  }
  const std::vector<int> indices{0, 1, 2, 0, 2, 3};
  SoftwareGeometry g;
  g.Build(turned, indices, texture, target, true);
  EXPECT_TRUE(g.indices.empty());
  ASSERT_EQ(g.steps.size(), 2u);
  std::vector<int> hits = Coverage(g, target);
  EXPECT_EQ(*std::max_element(hits.begin(), hits.end()), 1);
  EXPECT_NEAR(std::accumulate(hits.begin(), hits.end(), 0), 5000, 100);
  for (const auto& step : g.steps) {
    ASSERT_TRUE(step.isMapped);
    const auto& m = step.map;
    for (int t : {0, 2}) {  // corners both triangles share
      const Vertex& v = turned[size_t(indices[size_t(t)])];
      EXPECT_NEAR(m.u + m.dudx * v.x + m.dudy * v.y, v.u * 64, 1e-3);
      EXPECT_NEAR(m.v + m.dvdx * v.x + m.dvdy * v.y, v.v * 32, 1e-3);
    }
  }

  g.Build(turned, indices, texture, target, false);
  EXPECT_EQ(g.indices, indices);
  turned[1].r = 0;  // the first triangle shaded, the second still of one colour
  g.Build(turned, indices, texture, target, true);
  EXPECT_EQ(g.indices, (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(g.steps.size(), 2u);
  EXPECT_TRUE(g.steps[1].isMapped);
}

TEST(SoftwareGeometry, RectanglesAndTrianglesKeepTheirDrawOrder) {
  std::vector<Vertex> v = Quad(10, 10);
  v.push_back({20, 20});
  v.push_back({30, 20});
  v.push_back({30, 30});
  SoftwareGeometry g;
  g.Build(v, std::vector<int>{4, 5, 6, 0, 1, 2, 0, 2, 3, 4, 5, 6}, {}, kScreen);
  ASSERT_EQ(g.steps.size(), 3u);
  EXPECT_FALSE(g.steps[0].isRect);
  EXPECT_TRUE(g.steps[1].isRect);
  EXPECT_FALSE(g.steps[2].isRect);
}

// On the device: a full-screen 720 x 1280 picture drawn through the triangle rasteriser, which
// SDL's software renderer alone would crash on.
class SoftwareDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sdl_.ok()) << sdl_.error();
    device_ = backends::sdl::SoftwareRenderDevice::CreateOffscreen(720, 1280);
    ASSERT_TRUE(device_);
    ASSERT_TRUE(device_->isSoftware());
  }
  testing_app::Picture Read() {
    testing_app::Picture p;
    EXPECT_TRUE(device_->ReadPixels(p.rgb, p.width, p.height));
    return p;
  }
  backends::sdl::SdlSystem sdl_{backends::sdl::VideoMode::Offscreen};
  std::unique_ptr<backends::sdl::SdlRenderDevice> device_;
};

TEST_F(SoftwareDrawingTest, FullScreenPicturesDrawInAnyTriangleOrderAndRotated) {
  auto picture = device_->LoadImage(testing_app::Fixture("pictures/halves.svg"), 720, 1280);
  ASSERT_TRUE(picture);
  ASSERT_GE(device_->SizeOf(picture).height, 1280);
  const std::vector<int> orders[] = {{0, 1, 3, 1, 2, 3}, {0, 1, 2, 0, 2, 3}};
  for (const auto& order : orders) {
    device_->Clear(0, 0, 0, 1);
    auto quad = Quad(720, 1280);
    device_->DrawTriangles(picture, quad, order);
    auto p = Read();
    EXPECT_TRUE(Near(p.at(100, 640), {255, 0, 0}));
    EXPECT_TRUE(Near(p.at(620, 640), {0, 0, 255}));
  }
  // Turned half a turn: a mirrored rectangle, red on the right.
  auto turned = Quad(720, 1280);
  for (auto& v : turned) {
    v.x = 720 - v.x;
    v.y = 1280 - v.y;
  }
  device_->Clear(0, 0, 0, 1);
  device_->DrawTriangles(picture, turned, orders[0]);
  auto p = Read();
  EXPECT_TRUE(Near(p.at(620, 640), {255, 0, 0}));
  EXPECT_TRUE(Near(p.at(100, 640), {0, 0, 255}));
  // Tilted by 10 degrees about the centre: split into triangles that fit.
  auto tilted = Quad(720, 1280);
  const float c = std::cos(0.1745f), s = std::sin(0.1745f);
  for (auto& v : tilted) {
    float x = v.x - 360, y = v.y - 640;
    v.x = 360 + x * c - y * s;
    v.y = 640 + x * s + y * c;
  }
  device_->Clear(0, 0, 0, 1);
  device_->DrawTriangles(picture, tilted, orders[0]);
  p = Read();
  EXPECT_TRUE(Near(p.at(100, 640), {255, 0, 0}));
  EXPECT_TRUE(Near(p.at(620, 640), {0, 0, 255}));
  EXPECT_TRUE(Near(p.at(5, 5), {0, 0, 0}));  // a corner the tilted picture leaves uncovered
}

TEST_F(SoftwareDrawingTest, LargeShadedTrianglesAreDrawnWhole) {
  // One triangle over the whole screen with a colour per corner.
  std::vector<Vertex> v{{0, 0, 1, 0, 0, 1}, {1440, 0, 1, 0, 0, 1}, {0, 2560, 0, 0, 1, 1}};
  const int indices[] = {0, 1, 2};
  device_->DrawTriangles({}, v, indices);
  auto p = Read();
  EXPECT_TRUE(Near(p.at(10, 10), {253, 0, 2}, 12));
  EXPECT_TRUE(Near(p.at(10, 1270), {128, 0, 127}, 12));
  EXPECT_TRUE(Near(p.at(700, 1270), {128, 0, 127}, 12));  // near the far edge, still inside
}

}  // namespace
