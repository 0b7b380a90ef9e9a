// A long line drawn from its raster: each frame draws only the points added since into it and
// one copy of it, and the pixels are those of the line drawn as triangles.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "backends/headless/render/recording_render_device.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/render/signature_device.h"
#include "support/offscreen.h"

namespace {

using backends::headless::RecordedDraw;
using backends::headless::RecordingRenderDevice;
using engine::Vec2;
using engine::Vec3;

// 180 x 320 pixels, 32 pixels a world unit.
constexpr int kViewWidth = 180, kViewHeight = 320;

// A scribble of `n` points, 0.15 world units apart: back and forth across the view.
std::vector<Vec3> Scribble(int n) {
  std::vector<Vec3> points;
  for (int i = 0; i < n; ++i) {
    float t = float(i) * 0.15f;
    points.push_back({2.2f * std::sin(t * 0.9f), 3.8f * std::sin(t * 0.37f + 0.4f), 80});
  }
  return points;
}

struct Scene {
  explicit Scene(platform::RenderDevice& device) {
    world.screen().width = kViewWidth;
    world.screen().height = kViewHeight;
    world.Service<engine::RenderContext>().device = &device;
    auto* cam = world.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetLocalPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>()->backgroundColor = {0.9f, 0.85f, 0.8f, 1};
    line = world.CreateObject("Stroke")->AddComponent<engine::LineRenderer>();
    line->width = 0.3f;
    line->color = {0.2f, 0.1f, 0.4f, 1};
  }
  ~Scene() { world.Service<engine::RenderContext>().device = nullptr; }

  // The game's way: one point more, the last set.
  void Add(Vec3 p) {
    line->SetPositionCount(line->positionCount() + 1);
    line->SetPosition(line->positionCount() - 1, p);
  }

  engine::World world;
  engine::LineRenderer* line = nullptr;
};

float DistanceToLine(Vec2 p, const std::vector<Vec2>& line) {
  float best = 1e30f;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    Vec2 ab = line[i + 1] - line[i];
    float t = std::clamp((p - line[i]).Dot(ab) / std::max(ab.SqrLength(), 1e-9f), 0.0f, 1.0f);
    best = std::min(best, (p - (line[i] + ab * t)).Length());
  }
  return best;
}

// The offscreen device at the view's size.
class LineRasterPixelsTest : public testing_app::OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    device_ = backends::sdl::SoftwareRenderDevice::CreateOffscreen(kViewWidth, kViewHeight);
    ASSERT_TRUE(device_);
  }
};

// Grown a point a frame (now and then a frame only signed, as at rest), the line covers what its
// triangles cover: its colour over its body, the background beyond its edge, nothing darker at
// the edge, where it blends from one to the other. Faded (the missed stroke's copy), it shows that
// colour evenly at that alpha.
TEST_F(LineRasterPixelsTest, AGrowingLineCoversItsBodyInItsColourAndFadesEvenly) {
  const std::vector<Vec3> points = Scribble(200);
  engine::SignatureDevice signing(*device_);
  Scene scene(signing);
  auto frame = [&](bool signedOnly) {
    signing.BeginFrame(signedOnly);
    engine::Renderer::Render(scene.world, signing);
    signing.EndFrame();
  };
  for (size_t i = 0; i < points.size(); ++i) {
    scene.Add(points[i]);
    frame(i % 7 == 3);
  }
  frame(false);
  const testing_app::Picture grown = Read();
  scene.line->color.a = 0.5f;
  frame(false);
  const testing_app::Picture faded = Read();

  std::vector<Vec2> centre;
  for (const Vec3& p : points)
    centre.push_back({p.x * 32 + kViewWidth / 2.f, kViewHeight / 2.f - p.y * 32});
  const float half = 0.3f * 32 / 2;
  const testing_app::Rgb colour{51, 26, 102}, background{230, 217, 204};
  int body = 0;
  for (int y = 0; y < kViewHeight; y += 2)  // every other row and column: thousands of pixels
    for (int x = 0; x < kViewWidth; x += 2) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
      float d = DistanceToLine({x + 0.5f, y + 0.5f}, centre);
      testing_app::Rgb g = grown.at(x, y), f = faded.at(x, y);
      if (d < half - 1) {
        ++body;
        ASSERT_TRUE(testing_app::Near(g, colour, 4));
      } else if (d > half + 2) {
        ASSERT_TRUE(testing_app::Near(g, background, 2));
      } else {  // the edge: on the way from the background to the colour
        float t = float(background.g - g.g) / float(background.g - colour.g);
        ASSERT_TRUE(t > -0.02f && t < 1.02f) << g;
        auto along = [&](int from, int to) { return int(std::lround(from + t * (to - from))); };
        ASSERT_TRUE(testing_app::Near(
            g, {along(background.r, colour.r), g.g, along(background.b, colour.b)}, 6));
      }
      // Each pixel half way between the opaque line's and the background.
      ASSERT_TRUE(testing_app::Near(
          f, {(g.r + background.r) / 2, (g.g + background.g) / 2, (g.b + background.b) / 2}, 3));
    }
  EXPECT_GT(body, 500);
}

// What each frame asks of the device: the triangles of the point added, into the raster, and one
// copy of the raster onto the screen, the same at 132 points and at 400; a shorter line is
// drawn as its triangles.
class LineRasterWorkTest : public ::testing::Test {
 protected:
  RecordingRenderDevice device{kViewWidth, kViewHeight};
  Scene scene{device};

  void Render() {
    device.ClearRecords();
    engine::Renderer::Render(scene.world, device);
  }
  // Triangles drawn into any target other than the screen, and draws on the screen.
  size_t RasterTriangles() const {
    size_t n = 0;
    for (const RecordedDraw& d : device.draws)
      if (d.target) n += d.triangleCount();
    return n;
  }
  std::vector<const RecordedDraw*> OnScreen() const {
    std::vector<const RecordedDraw*> out;
    for (const RecordedDraw& d : device.draws)
      if (!d.target) out.push_back(&d);
    return out;
  }
};

TEST_F(LineRasterWorkTest, EachFrameDrawsOnlyThePointAddedAndOneCopy) {
  const std::vector<Vec3> points = Scribble(400);
  std::vector<size_t> added;
  for (size_t i = 0; i < points.size(); ++i) {
    scene.Add(points[i]);
    Render();
    if (i + 1 < engine::LineRaster::kFromPoints) {  // drawn as its triangles
      EXPECT_EQ(RasterTriangles(), 0u);
      ASSERT_EQ(OnScreen().size(), 1u);
      EXPECT_FALSE(OnScreen()[0]->texture);
      continue;
    }
    if (i < engine::LineRaster::kFromPoints + 4) continue;  // the raster's first frames
    added.push_back(RasterTriangles());
    auto screen = OnScreen();
    ASSERT_EQ(screen.size(), 1u) << "one copy of the raster at " << i + 1 << " points";
    EXPECT_TRUE(screen[0]->texture);
    EXPECT_TRUE(device.clears.size() == 1) << "the raster is not cleared again";
  }
  EXPECT_EQ(*std::max_element(added.begin(), added.end()), added.front());
  EXPECT_GT(added.front(), 0u);

  // A frame without a new point draws nothing into the raster.
  Render();
  EXPECT_EQ(RasterTriangles(), 0u);
  EXPECT_EQ(OnScreen().size(), 1u);
}

TEST_F(LineRasterWorkTest, AChangedPointOrAnotherWidthDrawsEverythingAgain) {
  const std::vector<Vec3> points = Scribble(200);
  for (const Vec3& p : points) scene.Add(p);
  Render();
  const size_t whole = RasterTriangles();
  Render();
  ASSERT_EQ(RasterTriangles(), 0u);

  scene.line->SetPosition(10, {0, 0, 80});
  Render();
  EXPECT_EQ(RasterTriangles(), whole);
  scene.line->width *= 2;
  Render();
  EXPECT_GE(RasterTriangles(), whole);
  scene.line->SetPositionCount(150);  // shorter: drawn anew from its points
  Render();
  EXPECT_LT(RasterTriangles(), whole);
  EXPECT_GT(RasterTriangles(), 0u);
  scene.line->SetPositionCount(0);
  Render();
  EXPECT_TRUE(device.draws.empty());
}

// A line that takes another's points takes what it has drawn: a long stroke's fading copy is
// not drawn again.
TEST_F(LineRasterWorkTest, TakenPointsKeepTheirRaster) {
  for (const Vec3& p : Scribble(300)) scene.Add(p);
  Render();
  auto* copy = scene.world.CreateObject("Copy")->AddComponent<engine::LineRenderer>();
  copy->width = scene.line->width;
  copy->color = scene.line->color;
  copy->TakePositions(*scene.line);
  EXPECT_EQ(scene.line->positionCount(), 0);
  EXPECT_EQ(copy->positionCount(), 300);
  copy->color.a = 0.4f;
  Render();
  EXPECT_EQ(RasterTriangles(), 0u);
  ASSERT_EQ(OnScreen().size(), 1u);
  EXPECT_FLOAT_EQ(OnScreen()[0]->alpha(), 0.4f);
}

}  // namespace
