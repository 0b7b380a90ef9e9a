// A small scene drawn by the engine's renderer on the offscreen SDL device: a PNG picture, an SVG
// picture, a text, a line and a faded group each leave their pixels where the layout puts them.
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/offscreen.h"

namespace {

using testing_app::Near;
using testing_app::Rgb;

class SceneRenderTest : public ::testing::Test {
 protected:
  // 180 x 320 pixels: a quarter of the reference 720 x 1280, 32 pixels a world unit.
  static constexpr int kWidth = 180, kHeight = 320;

  void SetUp() override {
    ASSERT_TRUE(sdl_.ok()) << sdl_.error();
    device_ = backends::sdl::SoftwareRenderDevice::CreateOffscreen(kWidth, kHeight);
    ASSERT_TRUE(device_);
    world_ = std::make_unique<engine::World>();
    world_->screen().width = kWidth;
    world_->screen().height = kHeight;
    world_->Service<engine::Assets>().SetRoot(GAME_TEST_FIXTURE_DIR);
    world_->Service<engine::RenderContext>().device = device_.get();
    BuildScene();
  }

  void TearDown() override {
    if (world_) world_->Service<engine::RenderContext>().device = nullptr;
    world_.reset();
  }

  engine::GameObject* Element(const char* name, engine::Transform& parent, engine::Vec2 anchor,
                              engine::Vec2 size) {
    auto* o = world_->CreateObject(name, &parent);
    auto& rect = engine::RectTransform::Of(*o);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition({0, 0});
    return o;
  }

  void BuildScene() {
    auto* cam = world_->CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetLocalPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>()->backgroundColor = engine::Color::Black();

    auto* canvas = world_->CreateObject("Canvas");
    engine::RectTransform::Of(*canvas);
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 1;
    auto& root = canvas->transform();

    // Reference pixels; on screen a quarter of them.
    Element("Png", root, {0, 1}, {320, 320})->AddComponent<engine::Image>()->sprite =
        "pictures/quadrants";
    Element("Svg", root, {1, 1}, {320, 160})->AddComponent<engine::Image>()->sprite =
        "pictures/halves";
    auto* group = Element("Group", root, {0, 0}, {320, 320});
    group->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
    auto* plain = Element("Plain", group->transform(), {0, 0}, {320, 320});
    plain->AddComponent<engine::Image>();  // a white rectangle
    auto* label = Element("Label", root, {0.5f, 0.5f}, {720, 240});
    auto* text = label->AddComponent<engine::Text>();
    text->text = "Hi";
    text->fontSize = 160;

    auto* stroke = world_->CreateObject("Stroke");
    auto* line = stroke->AddComponent<engine::LineRenderer>();
    line->width = 0.25f;
    line->color = {1, 0, 0, 1};
    const engine::Vec3 points[] = {{-2, -1.5f, 0}, {2, -1.5f, 0}};
    line->SetPositions(points);
  }

  testing_app::Picture Draw() {
    world_->Frame(1 / 60.f);
    engine::Renderer::Render(*world_, *device_);
    testing_app::Picture p;
    EXPECT_TRUE(device_->ReadPixels(p.rgb, p.width, p.height));
    device_->Present();
    return p;
  }

  backends::sdl::SdlSystem sdl_{backends::sdl::VideoMode::Offscreen};
  std::unique_ptr<backends::sdl::SdlRenderDevice> device_;
  std::unique_ptr<engine::World> world_;
};

TEST_F(SceneRenderTest, EachElementLeavesItsPixels) {
  auto p = Draw();
  ASSERT_EQ(p.width, kWidth);
  ASSERT_EQ(p.height, kHeight);
  // PNG, top-left 80 x 80 pixels: its four quadrants.
  EXPECT_TRUE(Near(p.at(20, 20), {255, 0, 0}));
  EXPECT_TRUE(Near(p.at(60, 20), {0, 255, 0}));
  EXPECT_TRUE(Near(p.at(20, 60), {0, 0, 255}));
  EXPECT_TRUE(Near(p.at(60, 60), {255, 255, 255}));
  // SVG, top-right 80 x 40 pixels: red half, blue half.
  EXPECT_TRUE(Near(p.at(120, 20), {255, 0, 0}));
  EXPECT_TRUE(Near(p.at(160, 20), {0, 0, 255}));
  EXPECT_TRUE(Near(p.at(90, 60), {0, 0, 0}));  // between and below them: background
  // The white rectangle inside a group of alpha 0.5, bottom-left.
  EXPECT_TRUE(Near(p.at(40, 280), {128, 128, 128}));
  // The red line across y = -1.5 world units: 48 pixels below the middle, 8 pixels thick.
  EXPECT_TRUE(Near(p.at(90, 208), {255, 0, 0}));
  EXPECT_TRUE(Near(p.at(90, 198), {0, 0, 0}));
  EXPECT_TRUE(Near(p.at(10, 208), {0, 0, 0}));  // beyond its ends
  // The text: white glyphs around the middle.
  int lit = 0;
  for (int y = 130; y < 190; ++y)
    for (int x = 40; x < 140; ++x) {
      Rgb c = p.at(x, y);
      if (c.r > 200 && c.g > 200 && c.b > 200) ++lit;
    }
  EXPECT_GT(lit, 100);
  EXPECT_TRUE(Near(p.at(90, 110), {0, 0, 0}));  // above the text
}

TEST_F(SceneRenderTest, PicturesAreRasterisedOnceAcrossFrames) {
  Draw();
  long svg = device_->stats().svgRasterisations;
  long texts = device_->stats().textsRendered;
  EXPECT_EQ(svg, 1);
  for (int i = 0; i < 5; ++i) Draw();
  EXPECT_EQ(device_->stats().svgRasterisations, svg);
  EXPECT_EQ(device_->stats().textsRendered, texts);
}

}  // namespace
