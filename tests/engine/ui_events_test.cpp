// The event system's ray-cast of UI elements and the pointer dispatch to buttons and drags.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

// A 720 x 1280 screen showing one canvas at reference resolution, so that screen pixels and
// reference pixels coincide (origin lower-left for the screen, the centre for the canvas).
class UiEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.screen() = {720, 1280, 96};
    GameObject* cam = world.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    canvas = MakeCanvas("Canvas", 0);
  }

  GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* o = world.CreateObject(name);
    o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    o->AddComponent<CanvasScaler>();
    return o;
  }

  // An element centred at `centre` in screen pixels, anchored to its parent's lower-left corner.
  GameObject* Element(const std::string& name, GameObject* parent, Vec2 centre, Vec2 size,
                      bool withImage = true) {
    GameObject* o = world.CreateObject(name, &parent->transform());
    auto& rt = RectTransform::Of(*o);
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetAnchoredPosition(centre - lowerLeft[parent]);
    rt.SetSizeDelta(size);
    lowerLeft[o] = centre - size / 2;
    if (withImage) o->AddComponent<Image>();
    return o;
  }

  std::vector<std::string> HitNames(Vec2 point) {
    std::vector<std::string> names;
    for (auto& hit : world.Service<EventSystem>().RaycastAll(point))
      names.push_back(hit.gameObject->name);
    return names;
  }

  void Press(Vec2 p) {
    world.input().BeginFrame();
    world.input().MouseDown(p);
    world.Frame(1 / 60.f);
  }
  void Move(Vec2 p) {
    world.input().BeginFrame();
    world.input().MouseMove(p);
    world.Frame(1 / 60.f);
  }
  void Release(Vec2 p) {
    world.input().BeginFrame();
    world.input().MouseUp(p);
    world.Frame(1 / 60.f);
  }
  void Idle() {
    world.input().BeginFrame();
    world.Frame(1 / 60.f);
  }

  World world;
  GameObject* canvas = nullptr;
  std::map<GameObject*, Vec2> lowerLeft;  // of each element, in screen pixels
};

TEST_F(UiEventsTest, RaycastFindsEveryElementUnderThePointTopmostFirst) {
  GameObject* panel = Element("panel", canvas, {360, 640}, {400, 400});
  Element("back", panel, {300, 600}, {100, 100});
  Element("front", canvas, {320, 620}, {100, 100});
  auto* label = Element("label", canvas, {320, 620}, {100, 100}, false)->AddComponent<Text>();
  label->raycastTarget = false;  // not a target: never hit

  EXPECT_EQ(HitNames({310, 610}), (std::vector<std::string>{"front", "back", "panel"}));
  EXPECT_EQ(HitNames({200, 500}), (std::vector<std::string>{"panel"}));
  EXPECT_TRUE(HitNames({10, 10}).empty());
  // Edges are inside, one pixel beyond is not.
  EXPECT_EQ(HitNames({560, 440}), (std::vector<std::string>{"panel"}));
  EXPECT_TRUE(HitNames({561, 440}).empty());
}

TEST_F(UiEventsTest, RaycastSkipsInactiveObjectsDisabledGraphicsAndNonBlockingGroups) {
  Element("shown", canvas, {100, 100}, {100, 100});
  GameObject* hidden = Element("hidden", canvas, {100, 100}, {100, 100});
  hidden->SetActive(false);
  GameObject* disabled = Element("disabled", canvas, {100, 100}, {100, 100});
  disabled->GetComponent<Image>()->SetEnabled(false);
  GameObject* group = Element("group", canvas, {100, 100}, {200, 200}, false);
  group->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Element("inGroup", group, {100, 100}, {100, 100});
  GameObject* faded = Element("faded", canvas, {100, 100}, {100, 100});
  faded->AddComponent<CanvasGroup>()->SetAlpha(0);  // invisible but still blocking

  EXPECT_EQ(HitNames({100, 100}), (std::vector<std::string>{"faded", "shown"}));
  group->GetComponent<CanvasGroup>()->blocksRaycasts = true;
  EXPECT_EQ(HitNames({100, 100}), (std::vector<std::string>{"faded", "inGroup", "shown"}));
  hidden->SetActive(true);
  EXPECT_EQ(HitNames({100, 100}).size(), 4u);
}

TEST_F(UiEventsTest, RaycastKeepsTheLayerAndOrdersCanvasesBySortingOrder) {
  GameObject* over = MakeCanvas("Overlay", 5);
  GameObject* under = MakeCanvas("Under", -1);
  Element("low", under, {360, 640}, {50, 50});
  Element("mid", canvas, {360, 640}, {50, 50});
  GameObject* top = Element("top", over, {360, 640}, {50, 50});
  top->layer = world.LayerIndex("DontDraw");

  auto hits = world.Service<EventSystem>().RaycastAll({360, 640});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject->name, "top");
  EXPECT_EQ(world.LayerName(hits[0].gameObject->layer), "DontDraw");
  EXPECT_EQ(hits[0].graphic, top->GetComponent<Image>());
  EXPECT_EQ(hits[1].gameObject->name, "mid");
  EXPECT_EQ(hits[2].gameObject->name, "low");
}

TEST_F(UiEventsTest, ANestedCanvasThatOverridesTheSortingIsHitAtItsOwnOrder) {
  GameObject* over = MakeCanvas("Overlay", 1);
  Element("overlay", over, {360, 640}, {50, 50});
  GameObject* prompt = Element("prompt", canvas, {360, 640}, {100, 100});
  Element("after", canvas, {360, 640}, {50, 50});
  auto* own = prompt->AddComponent<Canvas>();
  own->overrideSorting = true;
  own->sortingOrder = 2;
  EXPECT_EQ(HitNames({360, 640}), (std::vector<std::string>{"prompt", "overlay", "after"}));
  own->sortingOrder = 0;  // a tie with its own canvas: after it, as a child after its parent
  EXPECT_EQ(HitNames({360, 640}), (std::vector<std::string>{"overlay", "prompt", "after"}));
  // A group of its parent that does not block ray-casts reaches it too.
  own->sortingOrder = 2;
  GameObject* group = Element("group", canvas, {360, 640}, {200, 200}, false);
  group->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  prompt->transform().SetParent(&group->transform(), true);
  EXPECT_EQ(HitNames({360, 640}), (std::vector<std::string>{"overlay", "after"}));
}

TEST_F(UiEventsTest, RaycastIgnoresCanvasesNotShownOnTheScreenAndClipsToMasks) {
  // A canvas drawn by a camera into a render target (the share capture) is not on the screen.
  GameObject* captureCam = world.CreateObject("Capture Camera");
  auto* camera = captureCam->AddComponent<Camera>();
  camera->targetTexture = std::make_shared<RenderTexture>(world, 720, 1280);
  GameObject* capture = MakeCanvas("Capture", 10);
  capture->GetComponent<Canvas>()->worldCamera = camera;
  Element("captured", capture, {360, 640}, {100, 100});

  GameObject* viewport = Element("viewport", canvas, {360, 640}, {100, 100}, false);
  viewport->AddComponent<RectMask2D>();
  Element("row", viewport, {360, 700}, {100, 100});  // half of it outside the viewport

  EXPECT_EQ(HitNames({360, 660}), (std::vector<std::string>{"row"}));
  EXPECT_TRUE(HitNames({360, 720}).empty());
}

TEST_F(UiEventsTest, AButtonClicksOnlyWhenPressedAndReleasedOverIt) {
  GameObject* o = Element("button", canvas, {360, 640}, {200, 100});
  auto* button = o->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  struct Case {
    const char* name;
    Vec2 press, release;
    int clicks;
  };
  const Case cases[] = {
      {"tap on it", {360, 640}, {360, 640}, 1},
      {"slide within it", {300, 620}, {420, 660}, 1},
      {"press on it, release outside", {360, 640}, {360, 900}, 0},
      {"press outside, release on it", {360, 900}, {360, 640}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    Press(c.press);
    EXPECT_EQ(clicks, 0);  // never on the press
    Move((c.press + c.release) / 2);
    Release(c.release);
    Idle();
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(UiEventsTest, AButtonRespectsInteractableAndWhatLiesOverIt) {
  GameObject* o = Element("button", canvas, {360, 640}, {200, 100});
  auto* button = o->AddComponent<Button>();
  Element("icon", o, {360, 640}, {50, 50});  // a child picture: the press goes to the button
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  auto tap = [&](Vec2 p) {
    Press(p);
    Release(p);
  };

  tap({360, 640});
  EXPECT_EQ(clicks, 1);

  button->interactable = false;
  tap({360, 640});
  EXPECT_EQ(clicks, 1);
  button->interactable = true;

  auto* group = o->AddComponent<CanvasGroup>();
  group->interactable = false;
  tap({300, 640});
  EXPECT_EQ(clicks, 1);
  group->interactable = true;

  // Made interactable between the press and the release: the press did not count.
  button->interactable = false;
  Press({300, 640});
  button->interactable = true;
  Release({300, 640});
  EXPECT_EQ(clicks, 1);

  // A panel over the button takes the press.
  GameObject* cover = Element("cover", canvas, {360, 640}, {720, 1280});
  tap({300, 640});
  EXPECT_EQ(clicks, 1);
  cover->SetActive(false);
  tap({300, 640});
  EXPECT_EQ(clicks, 2);

  // A button deactivated by its own click does not break the dispatch.
  button->onClick.AddListener([&] { o->SetActive(false); });
  tap({300, 640});
  EXPECT_EQ(clicks, 3);
  tap({300, 640});
  EXPECT_EQ(clicks, 3);
}

// A scroll area that takes drags, holding a button.
class DragArea : public Component, public DragHandler {
 public:
  std::vector<std::string> calls;
  Vec2 dragged;
  void OnBeginDrag(const PointerEventData&) override { calls.push_back("begin"); }
  void OnDrag(const PointerEventData& e) override {
    calls.push_back("drag");
    dragged = dragged + e.delta;
  }
  void OnEndDrag(const PointerEventData&) override { calls.push_back("end"); }
};

TEST_F(UiEventsTest, ADragTakenByAScrollAreaCancelsTheClickOfAButtonInIt) {
  GameObject* area = Element("area", canvas, {360, 640}, {720, 800});
  auto* drag = area->AddComponent<DragArea>();
  GameObject* cell = Element("cell", area, {360, 640}, {200, 200});
  auto* button = cell->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });

  // Less than the drag threshold: still a click, no drag.
  Press({360, 640});
  Move({365, 645});
  Release({365, 645});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(drag->calls.empty());

  Press({360, 640});
  Move({360, 660});
  Move({360, 700});
  EXPECT_FALSE(button->isPressed());
  Release({360, 640});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(drag->calls, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
  EXPECT_FLOAT_EQ(drag->dragged.y, 60);
}

}  // namespace
