// InputUtil (the pointer over the interface) and InputManager (presses, swipes and the object
// under the finger).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/hint_dot.h"
#include "game/core/level_hint.h"
#include "game/util/input_manager.h"
#include "game/util/input_util.h"

namespace {

using engine::Vec2;
using game::InputUtil;

// A 720 x 1280 screen whose canvas pixels are screen pixels.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.screen() = {720, 1280, 96};
    engine::GameObject* camera = world.CreateObject("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().SetLocalPosition({0, 0, -10});
    camera->AddComponent<engine::Camera>();
    canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
  }
  // Both anchors sit at the lower left corner, so centre is given in screen pixels: centre {100,
  // 100} with size {100, 100} covers 50 to 150 on both axes.
  engine::GameObject* Element(const char* name, Vec2 centre, Vec2 size, const char* layer) {
    engine::GameObject* o = world.CreateObject(name, &canvas->transform());
    o->layer = world.LayerIndex(layer);
    auto& rect = engine::RectTransform::Of(*o);
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetAnchoredPosition(centre);
    rect.SetSizeDelta(size);
    o->AddComponent<engine::Image>();
    return o;
  }
  // Input is set before this call, so the components must update before BeginFrame moves the input
  // on to the next frame.
  void Frame() {
    world.Frame(1 / 60.f);
    world.input().BeginFrame();
  }

  engine::World world;
  engine::GameObject* canvas = nullptr;
};

// The two queries differ only over the button on the UI layer at {500, 500}: it is an element, but
// it does not block drawing.
TEST_F(InputTest, OnlyDontDrawElementsUnderOneTouchBlockDrawing) {
  Element("blocker", {100, 100}, {100, 100}, "DontDraw");
  Element("button", {500, 500}, {100, 100}, "UI");
  struct Case {
    Vec2 touch;
    bool overDontDraw, anyElement;
  };
  for (Case c : {Case{{100, 100}, true, true}, Case{{500, 500}, false, true},
                 Case{{300, 900}, false, false}}) {
    SCOPED_TRACE(std::to_string(c.touch.x) + ", " + std::to_string(c.touch.y));
    world.input().TouchDown(1, c.touch);
    EXPECT_EQ(InputUtil::IsPointerOverUIElement(world), c.overDontDraw);
    EXPECT_EQ(InputUtil::CheckTouchUI(world), c.anyElement);
    // The finger must be lifted before the next case. Two touches at once would make the layer
    // test look elsewhere, as the next test shows.
    world.input().TouchUp(1, c.touch);
    Frame();
  }
}

TEST_F(InputTest, WithTwoFingersTheLayerTestLooksAtTheScreenOrigin) {
  Element("blocker", {100, 100}, {100, 100}, "DontDraw");
  world.input().multiTouchEnabled = true;
  world.input().TouchDown(1, {100, 100});
  world.input().TouchDown(2, {110, 110});
  EXPECT_FALSE(InputUtil::IsPointerOverUIElement(world)) << "both fingers lie on the blocker";
  EXPECT_TRUE(InputUtil::CheckTouchUI(world)) << "the primary finger does";

  // Covers -10 to 50 on both axes and so contains the origin, which the blocker, starting at 50,
  // does not. Neither finger lies on it, yet the answer turns to true.
  Element("corner", {20, 20}, {60, 60}, "DontDraw");
  EXPECT_TRUE(InputUtil::IsPointerOverUIElement(world));
  EXPECT_EQ(InputUtil::GetEventSystemRaycastResults(world).front().gameObject->name, "corner");
}

// The press at {100, 100} alone would not tell the mouse from the origin, since an element lies
// under both. The press at {300, 300} does: a test at the origin would find the corner and answer
// true.
TEST_F(InputTest, WithoutAnyTouchTheMouseStandsInForTheTouch) {
  Element("blocker", {100, 100}, {100, 100}, "DontDraw");
  Element("corner", {20, 20}, {60, 60}, "DontDraw");
  world.input().MouseDown({100, 100});
  EXPECT_TRUE(InputUtil::IsPointerOverUIElement(world));
  world.input().MouseUp({100, 100});
  Frame();
  world.input().MouseDown({300, 300});  // the corner's element blocks no stroke elsewhere
  EXPECT_FALSE(InputUtil::IsPointerOverUIElement(world));
}

class InputManagerTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    manager = world.CreateObject("InputManager")->AddComponent<game::InputManager>();
    // Builds a listener that appends its name, so events holds the order of the calls as well as
    // their number.
    auto record = [this](const char* name) { return [this, name] { events.push_back(name); }; };
    manager->OnSwipeLeft.AddListener(record("left"));
    manager->OnSwipeRight.AddListener(record("right"));
    manager->OnSwipeUp.AddListener(record("up"));
    manager->OnSwipeDown.AddListener(record("down"));
    manager->OnMouseDown.AddListener(record("press"));
    manager->OnMouseUp.AddListener(record("release"));
    // Counted apart from events, because it fires again on every frame the press is held and would
    // fill the list between press and release.
    manager->OnMouseEnter.AddListener([this] { ++heldFrames; });
    Frame();
  }
  // Press, Move and Release each take exactly one frame, so the distance between two calls is the
  // distance between two frames, and calls can be counted as time.
  void Press(Vec2 p) {
    world.input().MouseDown(p);
    Frame();
  }
  void Move(Vec2 p) {
    world.input().MouseMove(p);
    Frame();
  }
  void Release(Vec2 p) {
    world.input().MouseUp(p);
    Frame();
  }

  game::InputManager* manager = nullptr;
  std::vector<std::string> events;
  int heldFrames = 0;
};

TEST_F(InputManagerTest, PressHoldAndRelease) {
  Press({300, 300});
  Move({300, 300});
  Move({301, 300});
  Release({301, 300});
  EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));
  // Only the two Move frames count as held; the press frame and the release frame do not.
  EXPECT_EQ(heldFrames, 2);
  // fingerDown follows the pointer to its last place and does not keep the press point. Of the two
  // world positions below, the initial one keeps it.
  EXPECT_EQ(manager->fingerDown, (engine::Vec3{301, 300, 0}));
  // The camera shows 10 world units over 1280 pixels, 128 pixels to a unit, with the world origin
  // at pixel {360, 640}. Pixel x 300 is therefore -60 / 128 = -0.46875.
  EXPECT_NEAR(manager->initialWorldFingerDown.x, (300 - 360) * 10 / 1280.f, 1e-5);
  EXPECT_NEAR(manager->runtimeWorldFingerDown.x, (301 - 360) * 10 / 1280.f, 1e-5);
}

// The limit is strict, so exactly 10 pixels is no swipe. Each axis is judged by itself: {11, -11}
// raises right and then down.
TEST_F(InputManagerTest, ASwipeIsMoreThanTenPixelsBetweenTwoFrames) {
  struct Case {
    Vec2 step;
    std::vector<std::string> swipes;
  };
  for (const Case& c : {Case{{10, 0}, {}}, Case{{10.5f, 0}, {"right"}}, Case{{-10.5f, 0}, {"left"}},
                        Case{{0, 10.5f}, {"up"}}, Case{{0, -10}, {}}, Case{{0, -10.5f}, {"down"}},
                        Case{{11, -11}, {"right", "down"}}}) {
    SCOPED_TRACE(std::to_string(c.step.x) + ", " + std::to_string(c.step.y));
    Press({300, 300});
    // Drops the press event, and whatever the previous case left, so that only the swipes of this
    // step are compared.
    events.clear();
    Move(Vec2{300, 300} + c.step);
    EXPECT_EQ(events, c.swipes);
    Release(Vec2{300, 300} + c.step);
  }
}

// Each step is measured from the frame before and not from the press, so four steps of 20 pixels
// give four swipes, all within 4 / 60 s of the press.
TEST_F(InputManagerTest, OneDragCanSwipeSeveralTimesWithinThreeTenthsOfASecond) {
  Press({100, 300});
  events.clear();
  for (int i = 1; i <= 4; ++i) Move({100.f + 20 * i, 300});
  EXPECT_EQ(events, (std::vector<std::string>(4, "right")));
}

TEST_F(InputManagerTest, NoSwipeOnceThreeTenthsOfASecondHavePassed) {
  Press({100, 300});
  for (int i = 0; i < 16; ++i) Move({100, 300});  // 17 frames after the press: still in time
  events.clear();
  Move({150, 300});
  EXPECT_EQ(events, (std::vector<std::string>{"right"}));
  // Two still frames carry the time across the limit without testing it exactly: 18 frames are 0.3
  // s, where float rounding could decide. The 100-pixel steps that follow come at frames 20 and 21
  // and raise nothing.
  Move({150, 300});
  Move({150, 300});  // 19 frames: past 0.3 s
  Move({250, 300});
  Move({350, 300});
  EXPECT_EQ(events, (std::vector<std::string>{"right"}));
}

// GetTouchObject(false) looks where the press began, on the marker, and GetTouchObject(true) where
// the finger is now, on the plain collider. A collider without the wanted component gives null.
TEST_F(InputManagerTest, TheObjectUnderTheFinger) {
  engine::GameObject* marker = world.CreateObject("marker");
  marker->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
  marker->AddComponent<game::HintDot>();
  engine::GameObject* plain = world.CreateObject("plain");
  plain->transform().SetLocalPosition({2, 0, 0});
  plain->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);

  Press({360, 640});       // the world origin
  Move({360 + 256, 640});  // world x = 2
  EXPECT_EQ(manager->GetTouchObject<game::HintDot>(false), marker->GetComponent<game::HintDot>());
  EXPECT_EQ(manager->GetTouchObject<game::HintDot>(true), nullptr) << "a collider without one";
  EXPECT_EQ(manager->GetTouchObject<game::LevelHint>(false), nullptr);
  // This overload takes a world point. {0.3, 0.3} is about 0.42 from the marker's centre, inside
  // its radius of 0.5.
  EXPECT_EQ(manager->GetTouchObject<game::HintDot>(engine::Vec3{0.3f, 0.3f, 0}),
            marker->GetComponent<game::HintDot>());
  EXPECT_EQ(manager->MousePosToWorld().z, 80);
  EXPECT_NEAR(manager->MousePosToWorld().x, 2, 1e-5);
}

}  // namespace
