// Template loaders of the UI and render components: fields, defaults and faults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "support/temp_folder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Exercises the template loaders of the UI and render components through real files: a test hands
// over JSON text for components and children, the fixture writes it as a template in a temporary
// folder, and the template service instantiates it from there. The tests then compare the
// resulting components with the JSON, or check the null result and the captured log when the JSON
// is faulty. The folder, the asset root and the world are shared between the helpers, and both
// sets of loaders have to be registered before the first load.
class UiTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder must exist before the copy, since copy_file does not create missing parents and
    // would throw. The picture gives the sprite fields below a file to resolve to.
    fs::create_directories(root / "pictures");
    fs::copy_file(fs::path(GAME_TEST_FIXTURE_DIR) / "ui" / "pictures" / "card.svg",
                  root / "pictures" / "card.svg", fs::copy_options::overwrite_existing);
    world.Service<Assets>().SetRoot(root);
    // The registry belongs to this test's own world, so the component types used in the JSON have
    // to be registered again for each test.
    auto& registry = world.Service<Templates>().registry();
    RegisterUiComponents(registry);
    RegisterRenderComponents(registry);
  }

  // Writes a template whose root carries `components` and instantiates it.
  GameObject* Load(const std::string& name, const std::string& components,
                   const std::string& children = "[]") {
    // The stream is a temporary, so it is flushed and closed at the end of this statement. Held in
    // a named variable, it could still have unwritten text when Instantiate reads the file.
    std::ofstream(root / (name + ".json"))
        << R"({"format": 1, "root": {"name": ")" << name << R"(", "id": "root", "components": )"
        << components << R"(, "children": )" << children << "}}";
    return world.Service<Templates>().Instantiate(name);
  }

  // Members are built in declaration order and destroyed in reverse: root needs the folder's path,
  // and the world goes away before the folder object does.
  const test::TempFolder temp_{"ui_template_test"};
  const fs::path root = temp_.path();
  World world;
};

// The values are mostly chosen to be recognisable in the result, and the root's Canvas refers to a
// camera on a child, so references across objects are covered too.
TEST_F(UiTemplateTest, ReadsEveryUiField) {
  GameObject* o = Load("Panel", R"([
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0],
     "anchoredPosition": [0, 10], "sizeDelta": [-20, -40]},
    {"type": "Canvas", "sortingOrder": 3, "planeDistance": 50, "worldCamera": "#cam",
     "overrideSorting": true},
    {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "screenMatchMode": "Expand",
     "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1},
    {"type": "CanvasGroup", "alpha": 0, "interactable": false, "blocksRaycasts": false},
    {"type": "Image", "sprite": "pictures/card", "color": "#ff000080", "raycastTarget": false,
     "preserveAspect": true, "coverAspect": true},
    {"type": "Button", "interactable": false, "enabled": false},
    {"type": "RectMask2D"}
  ])",
                       R"([{"name": "cam", "id": "cam", "components": [
    {"type": "Camera", "orthographicSize": 4, "backgroundColor": "#102030", "depth": 2,
     "clearFlags": "Nothing", "cullingMask": ["Default", "Capture"]}]},
    {"name": "label", "components": [
    {"type": "Text", "text": "Level 1", "fontSize": 48, "alignment": "LowerRight",
     "color": "#00ff00", "wrap": true, "raycastTarget": false}]},
    {"name": "video", "components": [{"type": "RawImage", "uvRect": [0, 0, 0.5, 1]}]}])");
  // Stops the test here on a failed load, as the lines below dereference the object.
  ASSERT_NE(o, nullptr);
  auto* rt = o->GetComponent<RectTransform>();
  EXPECT_EQ(rt->anchorMax(), (Vec2{1, 1}));
  EXPECT_EQ(rt->pivot(), (Vec2{0.5f, 0}));
  EXPECT_EQ(rt->anchoredPosition(), (Vec2{0, 10}));
  EXPECT_EQ(rt->sizeDelta(), (Vec2{-20, -40}));
  auto* canvas = o->GetComponent<Canvas>();
  EXPECT_EQ(canvas->sortingOrder, 3);
  EXPECT_EQ(canvas->planeDistance, 50);
  EXPECT_TRUE(canvas->overrideSorting);
  // Children keep the order of the JSON array: cam is 0, label 1 and video 2.
  auto* cam = o->transform().GetChild(0)->gameObject().GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  // "#cam" names an id that appears later in the file than the Canvas using it, so the reference
  // has to be resolved to the child's Camera component despite that order.
  EXPECT_EQ(canvas->worldCamera.get(), cam);
  EXPECT_EQ(cam->orthographicSize, 4);
  EXPECT_EQ(cam->depth, 2);
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::Nothing);
  // One bit per layer, with Default as bit 0. The shift binds tighter than the or, so a Capture
  // index of 3 would give 1 | 8 = 9.
  EXPECT_EQ(cam->cullingMask, 1u | 1u << world.LayerIndex("Capture"));
  auto* scaler = o->GetComponent<CanvasScaler>();
  EXPECT_EQ(scaler->referenceResolution, (Vec2{1080, 1920}));
  EXPECT_EQ(scaler->matchWidthOrHeight, 1);
  EXPECT_EQ(scaler->screenMatchMode, CanvasScaler::ScreenMatchMode::Expand);
  auto* group = o->GetComponent<CanvasGroup>();
  EXPECT_EQ(group->alpha(), 0);
  EXPECT_FALSE(group->interactable);
  EXPECT_FALSE(group->blocksRaycasts);
  auto* image = o->GetComponent<Image>();
  EXPECT_EQ(image->sprite, "pictures/card");
  // The sprite field keeps the name as written, without extension; the full path under the asset
  // root, with .svg, comes from spriteFile.
  EXPECT_EQ(image->spriteFile(), (root / "pictures" / "card.svg").string());
  // The last two hex digits are the alpha: 0x80 is 128, so about 0.502.
  EXPECT_NEAR(image->color().a, 128 / 255.f, 1e-6f);
  EXPECT_FALSE(image->raycastTarget);
  EXPECT_TRUE(image->preserveAspect);
  EXPECT_TRUE(image->coverAspect);
  auto* button = o->GetComponent<Button>();
  EXPECT_FALSE(button->interactable);
  EXPECT_FALSE(button->enabled());
  EXPECT_NE(o->GetComponent<RectMask2D>(), nullptr);
  auto* text = o->transform().GetChild(1)->gameObject().GetComponent<Text>();
  EXPECT_EQ(text->text, "Level 1");
  EXPECT_EQ(text->fontSize, 48);
  EXPECT_EQ(text->alignment, TextAnchor::LowerRight);
  // Six hex digits carry no alpha, which then becomes 1.
  EXPECT_EQ(text->color(), (Color{0, 1, 0, 1}));
  EXPECT_TRUE(text->wrap);
  auto* raw = o->transform().GetChild(2)->gameObject().GetComponent<RawImage>();
  EXPECT_EQ(raw->uvRect, (Rect{0, 0, 0.5f, 1}));
}

TEST_F(UiTemplateTest, ReadsLinesAndParticles) {
  GameObject* o = Load("Fx", R"([
    {"type": "LineRenderer", "width": 0.2, "color": "#ffffff", "sortingOrder": 4,
     "useWorldSpace": false, "positions": [[0, 0], [1, 2]]},
    {"type": "ParticleSystem", "duration": 2, "loop": false, "playOnAwake": false,
     "startLifetime": [1, 2], "startSpeed": 300, "startSize": [10, 20], "startRotation": [0, 90],
     "startColor": ["#ff0000", "#0000ff"], "gravityModifier": 50, "maxParticles": 64,
     "simulationSpace": "World", "randomSeed": 9, "rateOverTime": 0,
     "bursts": [{"time": 0, "count": 40}, {"time": 0.5, "count": 10}], "shape": "Circle",
     "radius": 30, "angle": 10, "colorOverLifetime": ["#ffffffff", "#ffffff00"],
     "sizeOverLifetime": [1, 0.2], "sprite": "pictures/card", "sortingOrder": 5}
  ])");
  ASSERT_NE(o, nullptr);
  auto* line = o->GetComponent<LineRenderer>();
  EXPECT_FLOAT_EQ(line->width, 0.2f);
  EXPECT_FALSE(line->useWorldSpace);
  EXPECT_EQ(line->positionCount(), 2);
  // A position given as two numbers gets a z of 0.
  EXPECT_EQ(line->GetPosition(1), (Vec3{1, 2, 0}));
  auto* p = o->GetComponent<ParticleSystem>();
  EXPECT_FALSE(p->isPlaying());
  EXPECT_FALSE(p->loop);
  // A pair is read as [min, max], while a plain number such as startSpeed's 300 is accepted in the
  // same kind of field.
  EXPECT_EQ(p->startLifetime.max, 2);
  EXPECT_EQ(p->startSpeed.min, 300);
  EXPECT_EQ(p->startColor.max, (Color{0, 0, 1, 1}));
  EXPECT_EQ(p->simulationSpace, SimulationSpace::World);
  EXPECT_EQ(p->shape, ParticleShape::Circle);
  EXPECT_EQ(p->randomSeed, 9u);
  ASSERT_EQ(p->bursts.size(), 2u);
  EXPECT_EQ(p->bursts[1].count, 10);
  EXPECT_FLOAT_EQ(p->bursts[1].time, 0.5f);
  // The second colour of the pair is the end of the lifetime; its 00 alpha makes the particle fade
  // out.
  EXPECT_EQ(p->colorOverLifetimeEnd.a, 0);
  EXPECT_FLOAT_EQ(p->sizeOverLifetimeEnd, 0.2f);
  EXPECT_EQ(p->sortingOrder, 5);
}

// Each case holds one fault and a fragment of the message it must log, so wording around the
// fragment may change freely.
TEST_F(UiTemplateTest, FaultsNameTheField) {
  struct Case {
    const char* components;
    const char* message;
  };
  const Case cases[] = {
      {R"([{"type": "Image", "colour": "#ffffff"}])", "unknown field \"colour\""},
      {R"([{"type": "Image", "sprite": "pictures/none"}])", "picture not found: \"pictures/none\""},
      {R"([{"type": "Image", "color": "red"}])", "color"},
      {R"([{"type": "Text", "alignment": "Centre"}])", "unknown alignment \"Centre\""},
      {R"([{"type": "Text", "fontSize": 0}])", "\"fontSize\" must be positive"},
      {R"([{"type": "Text", "font": "fonts/none"}])", "font not found: \"fonts/none\""},
      {R"([{"type": "CanvasScaler", "matchWidthOrHeight": 2}])", "within 0..1"},
      {R"([{"type": "CanvasScaler", "uiScaleMode": "Stretch"}])", "unknown uiScaleMode"},
      {R"([{"type": "CanvasScaler", "screenMatchMode": "Shrink"}])", "unknown screenMatchMode"},
      {R"([{"type": "Canvas", "worldCamera": "#nobody"}])", "unresolved reference \"#nobody\""},
      {R"([{"type": "RawImage", "uvRect": [0, 0, 1]}])", "\"uvRect\" must be"},
      {R"([{"type": "Camera", "cullingMask": "Default"}])", "list of layer names"},
      {R"([{"type": "ParticleSystem", "shape": "Torus"}])", "unknown shape \"Torus\""},
      {R"([{"type": "ParticleSystem", "bursts": [{"time": 0}]}])", "\"bursts\" must be"},
      {R"([{"type": "ParticleSystem", "startSize": "big"}])", "number or [min, max]"},
      {R"([{"type": "RectMask2D", "soft": 3}])", "unknown field \"soft\""},
  };
  // Numbers the templates Bad0, Bad1 and so on, giving each case its own file and a name to look
  // for in the log.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.components);
    // Lives for one iteration, so a message is matched against the case that caused it.
    ScopedLogCapture log;
    std::string name = "Bad" + std::to_string(n++);
    // A non-fatal check, so the remaining cases still run after a mismatch.
    EXPECT_EQ(Load(name, c.components), nullptr);
    EXPECT_TRUE(log->Contains("Template load failed: " + name))
        << testing::PrintToString(log->texts());
    EXPECT_TRUE(log->Contains(c.message)) << testing::PrintToString(log->texts());
  }
  // The world starts empty and every load above must fail, so any object counted here would be a
  // leftover of a half-built template.
  EXPECT_EQ(world.objectCount(), 0u);
}

}  // namespace
