// The renderer on the recording device: what is drawn, in which order, with which alpha, where,
// and at which raster size pictures and texts are requested.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "backends/headless/render/recording_render_device.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_context.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/fonts.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace engine;
using backends::headless::RecordedDraw;
using backends::headless::RecordingRenderDevice;

namespace {

// Assets takes this folder as its root, so the sprite name "pictures/card" has to end up as the
// full path kCard. The device's records are searched by that full path, with its .svg ending,
// while the images name their sprites without it.
const std::string kPictures = std::string(GAME_TEST_FIXTURE_DIR) + "/ui";
const std::string kCard = kPictures + "/pictures/card.svg";
const std::string kStar = kPictures + "/pictures/star.svg";

// The tolerance applies to each of the four numbers on its own and is in device pixels. Tests that
// go through a tweened scale such as 1.1 pass a wider one for the float error.
void ExpectRect(const Rect& actual, const Rect& expected, float eps = 0.01f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.width, expected.width, eps);
  EXPECT_NEAR(actual.height, expected.height, eps);
}

// Each test gets its own world and device. It builds objects with the helpers, calls Render, then
// reads what the device recorded for that one frame. Objects are held by plain pointers and belong
// to the world, so a test deletes none of them itself.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Service<Assets>().SetRoot(kPictures);
    // At 720 x 1280 one reference pixel is one device pixel, so the sizes in a test can be read
    // directly as pixels until it calls SetScreen again.
    SetScreen(720, 1280);
    GameObject* cam = world.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetLocalPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    canvas = MakeCanvas("Canvas", 0);
  }

  // The size is held twice, by the world and by the device. Change both together, or the frame is
  // laid out for one size and drawn on another.
  void SetScreen(int w, int h) {
    world.screen() = {w, h, 96};
    device.SetOutputSize(w, h);
  }

  // Both screens used here have the same shape, so the scale is 1080 / 720 = 1920 / 1280 = 1.5
  // whether width or height is matched, and the factor of 0.5 between them does not blur the
  // expected numbers.
  GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* o = world.CreateObject(name);
    o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    o->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
    return o;
  }

  // An element centred at `centre` (reference pixels from the parent's centre).
  template <class T = Image>
  T* Element(const std::string& name, GameObject* parent, Vec2 centre, Vec2 size) {
    // The parent is dereferenced, so it must not be null. Positive y in `centre` goes up, whereas
    // y in the recorded bounds goes down.
    GameObject* o = world.CreateObject(name, &parent->transform());
    auto& rt = RectTransform::Of(*o);
    rt.SetAnchoredPosition(centre);
    rt.SetSizeDelta(size);
    return o->template AddComponent<T>();
  }
  // No sprite is set, so the image is drawn without a texture. Untextured then finds it, and its
  // colour serves as its name in the order checks.
  Image* Plain(const std::string& name, GameObject* parent, Color color, Vec2 centre = {0, 0},
               Vec2 size = {100, 100}) {
    Image* image = Element(name, parent, centre, size);
    image->SetColor(color);
    return image;
  }

  // Records are emptied first, so draws, loads, texts and clears describe this frame alone. Image
  // sizes and opacity given to the device stay in force, and texturesMade goes on counting across
  // frames.
  void Render() {
    device.ClearRecords();
    Renderer::Render(world, device);
  }

  // The pointers lead into device.draws, so they are good only until the next Render or
  // ClearRecords; fetch them again after each frame. Pictures and texts have a texture and are
  // passed over.
  std::vector<const RecordedDraw*> Untextured() const {
    std::vector<const RecordedDraw*> out;
    for (auto& d : device.draws)
      if (!d.texture) out.push_back(&d);
    return out;
  }

  RecordingRenderDevice device;  // outlives the world, whose render textures it holds
  World world;
  Camera* camera = nullptr;
  GameObject* canvas = nullptr;
};

TEST_F(RendererTest, ClearsThenDrawsCanvasesBySortingOrderAndHierarchyWithLines) {
  // Made before anything is put on the first canvas, yet expected last, so the order cannot come
  // from the order of creation. The first canvas sorts at 0, the line at 1 and this one at 2.
  GameObject* top = MakeCanvas("Top", 2);
  Plain("top", top, {0, 0, 1, 1});
  Image* panel = Plain("panel", canvas, {1, 0, 0, 1});
  Plain("onPanel", &panel->gameObject(), {0, 1, 0, 1});
  Plain("afterPanel", canvas, {1, 1, 0, 1});
  auto* line = world.CreateObject("stroke")->AddComponent<LineRenderer>();
  line->color = {1, 0, 1, 1};
  line->sortingOrder = 1;
  std::vector<Vec3> points{{-1, 0, 80}, {1, 0, 80}};
  line->SetPositions(points);

  Render();
  ASSERT_EQ(device.clears.size(), 1u);
  EXPECT_EQ(device.clears[0].color, (Color{0.1f, 0.2f, 0.3f, 1}));
  std::vector<Color> order;
  for (auto* d : Untextured()) order.push_back(d->color());
  EXPECT_EQ(order, (std::vector<Color>{
                       {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {0, 0, 1, 1}}));

  // Sibling order and sorting order changes show at the next frame.
  panel->transform().SetAsLastSibling();
  // Now below the first canvas at 0, so blue comes first. The panel moved behind its sibling takes
  // its child along: yellow, red, green, and then the line.
  top->GetComponent<Canvas>()->sortingOrder = -1;
  Render();
  order.clear();
  for (auto* d : Untextured()) order.push_back(d->color());
  EXPECT_EQ(order, (std::vector<Color>{
                       {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 0, 1, 1}}));
}

// The layout counts y upwards from the screen's centre and the device downwards from the top. The
// centre (100, 200) becomes (460, 440), and half of 50 x 30 off that gives the corner (435, 425).
TEST_F(RendererTest, PlacesElementsInDevicePixels) {
  Plain("a", canvas, Color::White(), {100, 200}, {50, 30});
  Render();
  auto draws = Untextured();
  ASSERT_EQ(draws.size(), 1u);
  // Device pixels have their origin at the top-left corner.
  ExpectRect(draws[0]->bounds(), {360 + 100 - 25, 640 - 200 - 15, 50, 30});

  // On a 1080 x 1920 screen everything is 1.5 times as large.
  SetScreen(1080, 1920);
  Render();
  ExpectRect(Untextured().at(0)->bounds(), {540 + 150 - 37.5f, 960 - 300 - 22.5f, 75, 45});
}

// Alphas multiply down the tree: 0.5 * 0.5 from the two groups and 0.8 from the image's own colour
// make 0.2.
TEST_F(RendererTest, GroupAlphaMultipliesTheSubtreeAndInvisibleElementsCostNothing) {
  GameObject* group = world.CreateObject("group", &canvas->transform());
  RectTransform::Of(*group);
  group->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  GameObject* inner = world.CreateObject("inner", &group->transform());
  RectTransform::Of(*inner);
  inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  Image* card = Element("card", inner, {0, 0}, {200, 100});
  card->sprite = "pictures/card";
  card->SetColor({1, 1, 1, 0.8f});

  Render();
  auto draws = device.DrawsOfFile(kCard);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_NEAR(draws[0]->alpha(), 0.2f, 1e-6f);

  group->GetComponent<CanvasGroup>()->SetAlpha(0);
  Render();
  EXPECT_TRUE(device.draws.empty());
  EXPECT_TRUE(device.loads.empty());  // not even rasterised

  // Alpha is put back to 1 first, so that the empty frame can come only from the group being
  // inactive.
  group->GetComponent<CanvasGroup>()->SetAlpha(1);
  group->SetActive(false);
  Render();
  EXPECT_TRUE(device.draws.empty());
}

// A request is recorded in each frame that uses the picture, even when its texture already exists.
// Hence loads still has an entry in the second frame while texturesMade stays at 1.
TEST_F(RendererTest, PicturesAreRequestedAtTheirLayoutSizeNotTheirTweenedScale) {
  Image* card = Element("card", canvas, {0, 0}, {200, 100});
  card->sprite = "pictures/card";
  Render();
  ASSERT_EQ(device.loads.size(), 1u);
  EXPECT_EQ(device.loads[0].file, kCard);
  EXPECT_EQ(device.loads[0].width, 200);
  EXPECT_EQ(device.loads[0].height, 100);

  // A pulse scales the drawing, not the raster.
  card->transform().SetLocalScale({1.1f, 1.1f, 1});
  Render();
  EXPECT_EQ(device.loads.at(0).width, 200);
  ExpectRect(device.DrawsOfFile(kCard).at(0)->bounds(), {360 - 110, 640 - 55, 220, 110}, 0.02f);
  EXPECT_EQ(device.texturesMade(), 1u);

  // A larger screen asks for more pixels.
  SetScreen(1080, 1920);
  // The scale of 1.1 is still set, yet the request is 200 * 1.5 = 300 wide and not 330: the
  // screen's scale counts, the element's own does not.
  Render();
  EXPECT_EQ(device.loads.at(0).width, 300);
  EXPECT_EQ(device.loads.at(0).height, 150);
}

TEST_F(RendererTest, APictureWhoseScaleHasSettledIsRasterisedAtTheSizeItIsDrawn) {
  Image* card = Element("card", canvas, {0, 0}, {200, 100});
  card->sprite = "pictures/card";
  // Steps the world before drawing, since settling is counted in frames. The last load is the one
  // drawn with; a raster asked for ahead of its use is recorded before it, which is why the loop
  // below looks for 180 at loads[0].
  auto frame = [&] {
    world.Frame(1 / 60.f);
    Render();
    return std::pair{device.loads.back().width, device.loads.back().height};
  };
  // While the scale changes every frame the layout size is kept, so nothing is rasterised anew.
  for (int i = 1; i <= 10; ++i) {
    card->transform().SetLocalScale({1 - 0.01f * i, 1 - 0.01f * i, 1});
    EXPECT_EQ(frame(), (std::pair{200, 100})) << i;
  }
  // Held at 0.9, it is asked for at 180 x 90 in the sixth frame and drawn from that twelve frames
  // later, over the same pixels.
  card->transform().SetLocalScale({0.9f, 0.9f, 1});
  // Covers frames 1 to 17 at the held scale, all still drawn from the 200 x 100 raster. The
  // request for 180 x 90 may show in frame 6 alone, and frame 18, just after the loop, is the
  // first to use it.
  for (int i = 1; i < 6 + 12; ++i) {
    EXPECT_EQ(frame(), (std::pair{200, 100})) << i;
    bool asked = device.loads.size() == 2 && device.loads[0].width == 180;
    EXPECT_EQ(asked, i == 6) << i;  // this device makes what it is asked to prepare at once
  }
  EXPECT_EQ(frame(), (std::pair{180, 90}));
  // The new raster fills the same 180 x 90 pixels that the scaled old one did, so the change of
  // texture does not move or resize the picture.
  ExpectRect(device.DrawsOfFile(kCard).at(0)->bounds(), {360 - 90, 640 - 45, 180, 90}, 0.02f);
  EXPECT_EQ(frame(), (std::pair{180, 90}));
  // A scale within a pixel of the layout size is the layout size.
  card->transform().SetLocalScale({1.004f, 1.004f, 1});
  // 200 * 1.004 is 200.8, less than a pixel off, so the layout size is back in the very next
  // frame, without the wait that 0.9 needed.
  EXPECT_EQ(frame(), (std::pair{200, 100}));
}

// A square picture in 300 x 100 is held by the shorter side: 100 x 100, centred, with the left
// edge at 360 - 50. The raster is requested at that fitted size, not at the size of the rectangle.
TEST_F(RendererTest, PreserveAspectFitsThePictureInsideItsRectangle) {
  device.SetImageSize(kStar, 64, 64);
  Image* star = Element("star", canvas, {0, 0}, {300, 100});
  star->sprite = "pictures/star";
  star->preserveAspect = true;
  Render();
  ASSERT_EQ(device.loads.size(), 1u);
  EXPECT_EQ(device.loads[0].width, 100);
  EXPECT_EQ(device.loads[0].height, 100);
  ExpectRect(device.DrawsOfFile(kStar).at(0)->bounds(), {360 - 50, 640 - 50, 100, 100});
  // Stretched otherwise.
  star->preserveAspect = false;
  Render();
  ExpectRect(device.DrawsOfFile(kStar).at(0)->bounds(), {360 - 150, 640 - 50, 300, 100});
}

// The square must cover 300 x 100, so its side is the longer one, 300. Only 100 of its 300 rows
// fit, which is a third of the height, cut through the texture coordinates while the drawn
// rectangle stays whole.
TEST_F(RendererTest, CoverAspectFillsTheRectangleAndCutsWhatOverflows) {
  device.SetImageSize(kStar, 64, 64);
  Image* star = Element("star", canvas, {0, 0}, {300, 100});
  star->sprite = "pictures/star";
  star->coverAspect = true;
  // Finds the range of texture coordinates over all vertices, whatever their order. The minima
  // start at 1 and the maxima at 0, which works because the coordinates lie between 0 and 1.
  auto uvs = [&] {
    const RecordedDraw& d = *device.DrawsOfFile(kStar).at(0);
    float v0 = 1, v1 = 0, u0 = 1, u1 = 0;
    for (const auto& v : d.vertices) {
      u0 = std::min(u0, v.u), u1 = std::max(u1, v.u);
      v0 = std::min(v0, v.v), v1 = std::max(v1, v.v);
    }
    return std::array<float, 4>{u0, v0, u1, v1};
  };
  Render();
  // Rasterised as the whole square covering the rectangle, drawn over all of the rectangle with
  // the middle third of the picture's height.
  ASSERT_EQ(device.loads.size(), 1u);
  EXPECT_EQ(device.loads[0].width, 300);
  EXPECT_EQ(device.loads[0].height, 300);
  ExpectRect(device.DrawsOfFile(kStar).at(0)->bounds(), {360 - 150, 640 - 50, 300, 100});
  std::array<float, 4> uv = uvs();
  EXPECT_NEAR(uv[0], 0, 1e-5f);
  EXPECT_NEAR(uv[1], 1 / 3.f, 1e-5f);
  EXPECT_NEAR(uv[2], 1, 1e-5f);
  EXPECT_NEAR(uv[3], 2 / 3.f, 1e-5f);
  // The pivot keeps its side: at the bottom, the lower third shows (texture v grows downwards).
  star->rectTransform()->SetPivot({0.5f, 0});
  Render();
  uv = uvs();
  EXPECT_NEAR(uv[1], 2 / 3.f, 1e-5f);
  EXPECT_NEAR(uv[3], 1, 1e-5f);
  // A tall rectangle cuts at the sides; coverAspect wins over preserveAspect.
  star->rectTransform()->SetPivot({0.5f, 0.5f});
  // The square now has a side of 400 and 100 of its columns show, a quarter of the width. Around
  // the middle that is 3/8 to 5/8, with the full height in view.
  star->rectTransform()->SetSizeDelta({100, 400});
  star->preserveAspect = true;
  Render();
  ExpectRect(device.DrawsOfFile(kStar).at(0)->bounds(), {360 - 50, 640 - 200, 100, 400});
  uv = uvs();
  EXPECT_NEAR(uv[0], 3 / 8.f, 1e-5f);
  EXPECT_NEAR(uv[2], 5 / 8.f, 1e-5f);
  EXPECT_NEAR(uv[1], 0, 1e-5f);
  EXPECT_NEAR(uv[3], 1, 1e-5f);
}

// A nested canvas with overrideSorting leaves its parent's place in the drawing order but keeps
// its parent's group alpha. The line at order 1 sits between the two canvases to show that the
// prompt really moved.
TEST_F(RendererTest, ANestedCanvasThatOverridesTheSortingDrawsAtItsOwnOrder) {
  auto* line = world.CreateObject("effects")->AddComponent<LineRenderer>();
  line->color = {1, 0, 1, 1};
  line->sortingOrder = 1;
  std::vector<Vec3> points{{-1, 0, 80}, {1, 0, 80}};
  line->SetPositions(points);
  GameObject* faded = &Plain("faded", canvas, {1, 0, 0, 1})->gameObject();
  faded->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  Image* prompt = Plain("prompt", faded, {0, 1, 0, 1});
  auto* own = prompt->gameObject().AddComponent<Canvas>();
  own->overrideSorting = true;
  own->sortingOrder = 2;
  Plain("onPrompt", &prompt->gameObject(), {0, 0, 1, 1});
  Plain("after", canvas, {1, 1, 0, 1});

  Render();
  std::vector<Color> order;
  for (auto* d : Untextured()) order.push_back(d->color());
  // The canvas without the prompt, the line, then the prompt with what it holds, still under the
  // group alpha of its parent.
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order[0], (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(order[1], (Color{1, 1, 0, 1}));
  EXPECT_EQ(order[2], (Color{1, 0, 1, 1}));
  EXPECT_EQ(order[3], (Color{0, 1, 0, 0.5f}));
  EXPECT_EQ(order[4], (Color{0, 0, 1, 0.5f}));
  // Without the override it is a plain part of the canvas again.
  own->overrideSorting = false;
  Render();
  order.clear();
  for (auto* d : Untextured()) order.push_back(d->color());
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order[1], (Color{0, 1, 0, 0.5f}));
  EXPECT_EQ(order[4], (Color{1, 0, 1, 1}));
}

// Something below a full cover is not drawn, but its picture and text are still got ready. Each
// case puts one cover on top and checks whether it counts as hiding; any doubt, such as alpha
// 0.99, a mask or clear pixels, means that everything is drawn.
TEST_F(RendererTest, WhatAnOpaqueCanvasOverTheWholeScreenHidesIsOnlyPrepared) {
  device.SetOpaque(kCard);
  // For the turned covers, a screen corner (360, 640) seen in the cover's own axes at 5 degrees
  // lies at up to about (414, 669). Half of 1000 x 1500 is (500, 750) and contains it; half of 760
  // x 1320 is (380, 660) and does not. The cover that is a pixel short spans -360 to 359, while
  // the screen ends at 360.
  struct Case {
    const char* name;
    const char* sprite;  // "": a plain colour
    float alpha;
    Vec2 centre, size;  // reference pixels; the screen is 720 x 1280
    float degrees;
    bool masked;
    bool hides;
  } cases[] = {
      {"plain", "", 1, {0, 0}, {720, 1280}, 0, false, true},
      {"opaque picture", "pictures/card", 1, {0, 0}, {720, 1280}, 0, false, true},
      {"turned, corners beyond the screen", "", 1, {0, 0}, {1000, 1500}, 5, false, true},
      {"translucent", "", 0.99f, {0, 0}, {720, 1280}, 0, false, false},
      {"picture with clear pixels", "pictures/star", 1, {0, 0}, {720, 1280}, 0, false, false},
      {"a pixel short on the right", "", 1, {-0.5f, 0}, {719, 1280}, 0, false, false},
      {"turned, a corner inside the screen", "", 1, {0, 0}, {760, 1320}, 5, false, false},
      {"masked", "", 1, {0, 0}, {720, 1280}, 0, true, false},
  };
  Element("below", canvas, {0, 0}, {200, 100})->sprite = "pictures/card";
  auto* label = Element<Text>("label", canvas, {0, 200}, {300, 60});
  label->text = "Below";
  label->fontSize = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Order 5 puts the cover above the first canvas, which holds the picture and the label.
    GameObject* ad = MakeCanvas("Ad", 5);
    Image* cover = Element("cover", ad, c.centre, c.size);
    cover->sprite = c.sprite;
    cover->SetColor({1, 1, 1, c.alpha});
    cover->transform().SetLocalEulerAngles({0, 0, c.degrees});
    if (c.masked) cover->gameObject().AddComponent<RectMask2D>();
    Render();
    // Hidden, the picture below is started, not waited for, and the text rendered for later.
    auto below = std::ranges::find_if(device.loads, [](const auto& l) { return l.width == 200; });
    // The picture below is told from a cover by its width of 200, since a cover with a sprite is
    // also in loads. Without this check the next line could dereference the end iterator.
    ASSERT_NE(below, device.loads.end());
    EXPECT_EQ(below->prepared, c.hides);
    EXPECT_EQ(device.texts.size(), 1u);
    // The cover alone when it hides, otherwise the picture, the label and the cover.
    EXPECT_EQ(device.draws.size(), c.hides ? 1u : 3u);
    // Removed at once, so that the next case has just its own cover. One that stayed would add
    // draws or go on hiding the elements below.
    world.DestroyImmediate(ad);
  }
}

TEST_F(RendererTest, AMissingPictureIsLoggedOnceAndNotDrawn) {
  // Must exist before the first Render, where the message is logged. The second Render shows that
  // the failed lookup is not reported again.
  ScopedLogCapture log;
  Image* image = Element("ghost", canvas, {0, 0}, {100, 100});
  image->sprite = "pictures/none";
  Render();
  Render();
  EXPECT_TRUE(device.draws.empty());
  EXPECT_EQ(log->Count("Picture not found: pictures/none"), 1u);
}

// Upper left puts the text's corner on the rectangle's, at (160, 590). On the larger screen the
// font is 40 * 1.5 = 60 pixels and the rectangle 600 x 150, so lower right puts the far corner at
// (840, 1035). wrapWidth is the rectangle's width in device pixels, or 0 when wrap is off.
TEST_F(RendererTest, TextIsRenderedAtItsPixelSizeAndAligned) {
  Text* text = Element<Text>("title", canvas, {0, 0}, {400, 100});
  text->text = "Level 12";
  text->fontSize = 40;
  text->alignment = TextAnchor::UpperLeft;
  Render();
  ASSERT_EQ(device.texts.size(), 1u);
  EXPECT_EQ(device.texts[0].pixelSize, 40);
  EXPECT_EQ(device.texts[0].font, DefaultFontFile());
  EXPECT_EQ(device.texts[0].wrapWidth, 0);
  // The recording device measures 8 characters as 160 x 50 pixels.
  ExpectRect(device.DrawsOfText("Level 12").at(0)->bounds(), {360 - 200, 640 - 50, 160, 50});

  text->alignment = TextAnchor::LowerRight;
  text->wrap = true;
  SetScreen(1080, 1920);
  Render();
  EXPECT_EQ(device.texts.at(0).pixelSize, 60);
  EXPECT_EQ(device.texts.at(0).wrapWidth, 600);
  ExpectRect(device.DrawsOfText("Level 12").at(0)->bounds(),
             {540 + 300 - 240, 960 + 75 - 75, 240, 75});
  text->text.clear();
  Render();
  EXPECT_TRUE(device.texts.empty());
}

// The viewport is 200 x 100 about (360, 640), so its clip starts at (260, 590). The row covers y
// 510 to 610 and overlaps it by only 20 pixels. The sibling drawn afterwards has no clip, so the
// mask ends with its subtree.
TEST_F(RendererTest, MasksClipTheirSubtree) {
  Image* viewport = Plain("viewport", canvas, {0, 0, 0, 1}, {0, 0}, {200, 100});
  viewport->gameObject().AddComponent<RectMask2D>();
  Plain("row", &viewport->gameObject(), Color::White(), {0, 80}, {200, 100});
  Plain("outside", canvas, Color::White(), {0, 300}, {10, 10});
  Render();
  auto draws = Untextured();
  ASSERT_EQ(draws.size(), 3u);
  ASSERT_TRUE(draws[1]->clip.has_value());
  EXPECT_EQ(draws[1]->clip->x, 260);
  EXPECT_EQ(draws[1]->clip->y, 590);
  EXPECT_EQ(draws[1]->clip->width, 200);
  EXPECT_EQ(draws[1]->clip->height, 100);
  EXPECT_FALSE(draws[2]->clip.has_value());
}

TEST_F(RendererTest, ACaptureCameraDrawsOnlyItsCanvasIntoItsTarget) {
  GameObject* capCam = world.CreateObject("Capture Camera");
  auto* capture = capCam->AddComponent<Camera>();
  capture->SetEnabled(false);  // rendered on demand only
  capture->backgroundColor = Color::White();
  GameObject* captureCanvas = MakeCanvas("CaptureCanvas", 0);
  // Ties the canvas to the capture camera. From then on the main frame skips it, even though it
  // sorts at 0 like the first canvas.
  captureCanvas->GetComponent<Canvas>()->worldCamera = capture;
  Plain("copy", captureCanvas, {0, 1, 0, 1});
  Plain("game", canvas, {1, 0, 0, 1});

  Render();
  ASSERT_EQ(Untextured().size(), 1u);
  EXPECT_EQ(Untextured()[0]->color(), (Color{1, 0, 0, 1}));

  // Camera::Render takes no device, so the context has to name one before the target is made and
  // the capture runs.
  world.Service<RenderContext>().device = &device;
  auto target = std::make_shared<RenderTexture>(world, 720, 1280);
  capture->targetTexture = target;
  // The capture does not go through the fixture's Render, so the records of the main frame have to
  // be cleared by hand or they would be counted too.
  device.ClearRecords();
  ASSERT_TRUE(capture->Render());
  ASSERT_EQ(device.draws.size(), 1u);
  EXPECT_EQ(device.draws[0].color(), (Color{0, 1, 0, 1}));
  EXPECT_EQ(device.draws[0].target, target->texture());
  EXPECT_EQ(device.clears.at(0).color, Color::White());
}

// The mask belongs to the camera. With that camera inactive the default view clears to black and
// shows both images, the one on the "Secret" layer included.
TEST_F(RendererTest, CullingMaskHidesLayersAndNoCameraFallsBackToTheDefaultView) {
  Image* hidden = Plain("hidden", canvas, {1, 0, 0, 1});
  hidden->gameObject().layer = world.LayerIndex("Secret");
  Plain("shown", canvas, {0, 1, 0, 1});
  camera->cullingMask &= ~(1u << world.LayerIndex("Secret"));
  Render();
  ASSERT_EQ(Untextured().size(), 1u);
  EXPECT_EQ(Untextured()[0]->color(), (Color{0, 1, 0, 1}));

  camera->gameObject().SetActive(false);
  Render();
  ASSERT_EQ(device.clears.size(), 1u);
  EXPECT_EQ(device.clears[0].color, Color::Black());
  EXPECT_EQ(Untextured().size(), 2u);
}

// Lines are given in world units, here 128 pixels each, so a width of 0.1 is 12.8 pixels. The two
// units between the points make 256 pixels; each end reaches half a width further, which adds
// 12.8, and the soft edge adds 1.
TEST_F(RendererTest, LinesAreAsWideAsTheirWidthInPixels) {
  auto* line = world.CreateObject("stroke")->AddComponent<LineRenderer>();
  line->width = 0.1f;  // 12.8 pixels on a 1280-pixel-high screen
  std::vector<Vec3> points{{-1, 0, 80}, {1, 0, 80}};
  line->SetPositions(points);
  Render();
  auto draws = Untextured();
  ASSERT_EQ(draws.size(), 1u);
  // The anti-aliasing ring straddles the edge: 0.5 px beyond the width on each side.
  Rect b = draws[0]->bounds();
  EXPECT_NEAR(b.height, 12.8f + 1, 1e-3f);
  EXPECT_NEAR(b.width, 256 + 12.8f + 1, 1e-3f);
  EXPECT_NEAR(b.y + b.height / 2, 640, 1e-3f);

  // With no points left the line is not drawn at all, rather than as an empty batch.
  line->SetPositionCount(0);
  Render();
  EXPECT_TRUE(Untextured().empty());
}

TEST_F(RendererTest, ParticlesDrawInOneBatchOfTintedSprites) {
  GameObject* fx = world.CreateObject("fx", &canvas->transform());
  RectTransform::Of(*fx);
  auto* p = fx->AddComponent<ParticleSystem>();
  // Neither playing on its own nor a rate may add particles, so the three from Emit are all there
  // are. With no speed and no radius they lie exactly on each other, and the bounds of the batch
  // are those of one sprite, 20 x 20 about (360, 640).
  p->playOnAwake = false;
  p->rateOverTime = 0;
  p->startSpeed = 0;
  p->radius = 0;
  p->startSize = 20;  // reference pixels under the canvas
  p->startColor = {{1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}};
  p->sprite = "pictures/star";
  p->sortingOrder = 1;
  p->Play();
  p->Emit(3);
  Render();
  auto draws = device.DrawsOfFile(kStar);
  ASSERT_EQ(draws.size(), 1u);
  // Two triangles for each of the three particles, all in a single draw.
  EXPECT_EQ(draws[0]->triangleCount(), 6u);
  EXPECT_EQ(draws[0]->color(), (Color{1, 0.5f, 0, 1}));
  ExpectRect(draws[0]->bounds(), {350, 630, 20, 20});
  EXPECT_EQ(device.loads.at(0).width, 20);
}

TEST_F(RendererTest, RawImagesShowTheirTexture) {
  platform::Texture video = device.CreateTexture(platform::TextureKind::Streaming, 64, 32);
  auto* raw = Element<RawImage>("video", canvas, {0, 0}, {128, 64});
  // Without a texture a RawImage draws nothing, unlike an Image without a sprite, which is drawn
  // as a plain colour.
  Render();
  EXPECT_TRUE(device.draws.empty());
  raw->texture = video;
  raw->uvRect = {0, 0, 0.5f, 1};
  Render();
  auto draws = device.DrawsOf(video);
  ASSERT_EQ(draws.size(), 1u);
  // uvRect takes the left half of the texture, so no vertex may have a u beyond 0.5.
  float maxU = 0;
  for (auto& v : draws[0]->vertices) maxU = std::max(maxU, v.u);
  EXPECT_FLOAT_EQ(maxU, 0.5f);
}

}  // namespace
