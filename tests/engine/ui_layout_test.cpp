// RectTransform layout against the parent rectangle, and the canvas scaler and placement.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"

using namespace engine;

namespace {

constexpr float kEps = 1e-3f;

void ExpectNear(Vec2 actual, Vec2 expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
}

class LayoutTest : public ::testing::Test {
 protected:
  // A 400 x 200 parent with its pivot at its centre, under a plain root.
  void SetUp() override {
    parentObject = world.CreateObject("parent");
    parent = &RectTransform::Of(*parentObject);
    parent->SetSizeDelta({400, 200});
  }
  RectTransform* Child(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchored, Vec2 size) {
    GameObject* o = world.CreateObject("child", &parentObject->transform());
    auto& rt = RectTransform::Of(*o);
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetAnchoredPosition(anchored);
    rt.SetSizeDelta(size);
    return &rt;
  }
  World world;
  GameObject* parentObject = nullptr;
  RectTransform* parent = nullptr;
};

TEST_F(LayoutTest, AnchorsAndPivotPlaceTheElementInItsParent) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchored, size;
    Vec2 localPosition;  // of the pivot, in the parent (origin at the parent's pivot)
    Rect rect;           // in the element's own space
  };
  const Case cases[] = {
      {"centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {0, 0},
       {-50, -25, 100, 50}},
      {"lower-left corner",
       {0, 0},
       {0, 0},
       {0, 0},
       {10, 20},
       {100, 50},
       {-190, -80},
       {0, 0, 100, 50}},
      {"upper-right, pivot top-right",
       {1, 1},
       {1, 1},
       {1, 1},
       {-5, -5},
       {60, 30},
       {195, 95},
       {-60, -30, 60, 30}},
      {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {-200, -100, 400, 200}},
      {"stretch with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {5, 0},
       {-20, -40},
       {5, 0},
       {-190, -80, 380, 160}},
      {"horizontal stretch at the top",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, 0},
       {0, 40},
       {0, 100},
       {-200, -40, 400, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* rt = Child(c.anchorMin, c.anchorMax, c.pivot, c.anchored, c.size);
    ExpectNear(rt->transform().localPosition().xy(), c.localPosition);
    Rect r = rt->rect();
    ExpectNear({r.x, r.y}, {c.rect.x, c.rect.y});
    ExpectNear({r.width, r.height}, {c.rect.width, c.rect.height});
  }
}

TEST_F(LayoutTest, OffsetsAreTheCornersRelativeToTheAnchors) {
  RectTransform* rt = Child({0, 0}, {1, 1}, {0.25f, 0.75f}, {0, 0}, {0, 0});
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  ExpectNear(rt->offsetMin(), {10, 20});
  ExpectNear(rt->offsetMax(), {-30, -40});
  Rect r = rt->rect();
  ExpectNear({r.width, r.height}, {360, 140});
  // The lower-left corner sits 10, 20 inside the parent's lower-left corner.
  Vec2 corners[4];
  rt->GetWorldCorners(corners);
  ExpectNear(corners[0], {-190, -80});
  ExpectNear(corners[2], {170, 60});

  // Zero offsets fill exactly what the anchors give (a copy of a level made to fill its parent).
  rt->SetOffsetMin({0, 0});
  rt->SetOffsetMax({0, 0});
  rt->GetWorldCorners(corners);
  ExpectNear(corners[0], {-200, -100});
  ExpectNear(corners[2], {200, 100});
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsSizeAtTheNextLayout) {
  auto* canvasObject = world.CreateObject("canvas");
  canvasObject->AddComponent<Canvas>();
  parentObject->transform().SetParent(&canvasObject->transform(), false);
  RectTransform* rt = Child({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {50, 50});
  ExpectNear(rt->transform().localPosition().xy(), {200, 0});
  parent->SetSizeDelta({600, 200});
  world.Service<UiLayout>().Apply();
  ExpectNear(rt->transform().localPosition().xy(), {300, 0});
  // The frame's layout pass does the same.
  parent->SetSizeDelta({100, 200});
  world.Frame(1 / 60.f);
  ExpectNear(rt->transform().localPosition().xy(), {50, 0});
}

TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
  RectTransform* rt = Child({0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {20, 20});
  ExpectNear(rt->transform().localPosition().xy(), {-100, 0});
  rt->transform().SetLocalPosition({-90, 10, 7});  // as a tween of the local position would
  ExpectNear(rt->anchoredPosition(), {110, 110});
  // A later layout keeps the moved place and the z.
  parent->SetSizeDelta({400, 200});
  rt->ApplyLayout();
  EXPECT_EQ(rt->transform().localPosition(), (Vec3{-90, 10, 7}));
  // Writing the anchored position wins again.
  rt->SetAnchoredPosition({0, 0});
  ExpectNear(rt->transform().localPosition().xy(), {-200, -100});
  EXPECT_FLOAT_EQ(rt->transform().localPosition().z, 7);
}

// Canvas size and scale for screens of several shapes and match values.
TEST(CanvasScalerTest, ScaleWithScreenSizeBlendsWidthAndHeight) {
  struct Case {
    int width, height;
    float match;
    float factor;  // pixels per reference pixel
    Vec2 canvas;   // canvas size in reference pixels
  };
  const Case cases[] = {
      {720, 1280, 0, 1, {720, 1280}},
      {720, 1280, 1, 1, {720, 1280}},
      {1080, 1920, 0.5f, 1.5f, {720, 1280}},
      {1080, 2340, 0, 1.5f, {720, 1560}},  // tall phone, by width
      {1080, 2340, 1, 2340 / 1280.f, {1080 / (2340 / 1280.f), 1280}},
      {1536, 2048, 1, 1.6f, {960, 1280}},  // tablet, by height
      {1536, 2048, 0, 1536 / 720.f, {720, 2048 / (1536 / 720.f)}},
      // Half way is the geometric mean of the two scales.
      {1080,
       2340,
       0.5f,
       std::sqrt(1.5f * 2340 / 1280.f),
       {1080 / std::sqrt(1.5f * 2340 / 1280.f), 2340 / std::sqrt(1.5f * 2340 / 1280.f)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
    World world;
    world.screen().width = c.width;
    world.screen().height = c.height;
    GameObject* o = world.CreateObject("canvas");
    auto* canvas = o->AddComponent<Canvas>();
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = c.match;
    world.Frame(1 / 60.f);
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4f);
    ExpectNear(canvas->size(), c.canvas, 0.05f);
    // The canvas fills the default view (10 world units tall) whatever the screen.
    Vec2 corners[4];
    o->GetComponent<RectTransform>()->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].y, -5, 1e-4f);
    EXPECT_NEAR(corners[2].y, 5, 1e-4f);
    EXPECT_NEAR(corners[2].x, 5.f * c.width / c.height, 1e-4f);
  }
}

TEST(CanvasScalerTest, ExpandFitsTheWholeReferenceOnEveryScreenShape) {
  struct Case {
    int width, height;
    float factor;
    Vec2 canvas;
  };
  const Case cases[] = {
      {720, 1280, 1, {720, 1280}},                                  // the reference shape
      {1080, 2340, 1.5f, {720, 1560}},                              // a tall phone: by the width
      {1536, 2048, 1.6f, {960, 1280}},                              // a tablet: by the height
      {1920, 1080, 1080 / 1280.f, {1920 / (1080 / 1280.f), 1280}},  // landscape
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    World world;
    world.screen() = {c.width, c.height, 96};
    GameObject* o = world.CreateObject("canvas");
    auto* canvas = o->AddComponent<Canvas>();
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    scaler->matchWidthOrHeight = 1;  // not used by Expand
    canvas->Place();
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4f);
    ExpectNear(canvas->size(), c.canvas, 0.05f);
  }
}

TEST(CanvasScalerTest, ConstantPixelSizeUsesTheScaleFactor) {
  World world;
  world.screen() = {1080, 1920, 96};
  GameObject* o = world.CreateObject("canvas");
  auto* canvas = o->AddComponent<Canvas>();
  auto* scaler = o->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 2;
  canvas->Place();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
  ExpectNear(canvas->size(), {540, 960});
}

TEST(CanvasTest, ARootCanvasSitsInItsCamerasPlane) {
  World world;
  world.screen() = {720, 1280, 96};
  GameObject* camObject = world.CreateObject("Main Camera");
  camObject->tag = "MainCamera";
  camObject->transform().SetLocalPosition({3, -2, -10});
  camObject->AddComponent<Camera>();
  // A canvas under a scaled, plain parent still fills the view.
  GameObject* holder = world.CreateObject("holder");
  holder->transform().SetLocalScale({2, 2, 1});
  GameObject* o = world.CreateObject("canvas", &holder->transform());
  auto* canvas = o->AddComponent<Canvas>();
  o->AddComponent<CanvasScaler>();
  GameObject* child = world.CreateObject("corner", &o->transform());
  auto& rt = RectTransform::Of(*child);
  rt.SetAnchors({1, 1}, {1, 1});
  rt.SetSizeDelta({0, 0});
  world.Frame(1 / 60.f);

  EXPECT_EQ(canvas->renderCamera(), camObject->GetComponent<Camera>());
  Vec3 p = o->transform().position();
  EXPECT_NEAR(p.x, 3, 1e-5f);
  EXPECT_NEAR(p.y, -2, 1e-5f);
  EXPECT_NEAR(p.z, 90, 1e-5f);
  // The upper-right corner of the canvas is the upper-right corner of the view.
  Vec2 corner = child->transform().position().xy();
  EXPECT_NEAR(corner.x, 3 + 5 * 720 / 1280.f, 1e-4f);
  EXPECT_NEAR(corner.y, -2 + 5, 1e-4f);
  // One reference pixel is 10/1280 world units.
  EXPECT_NEAR(o->transform().lossyScale().x, 10 / 1280.f, 1e-7f);
}

}  // namespace
