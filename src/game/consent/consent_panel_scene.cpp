// The consent panel's layout, in reference pixels of the 720 x 1280 portrait screen.
#include "game/consent/consent_panel_scene.h"

#include "engine/text/strings.h"
#include "engine/ui/canvas.h"
#include "game/consent/consent_panel.h"
#include "game/screens/scene_ui.h"

namespace game {

namespace {

using engine::Tr;
using engine::Vec2;
constexpr int kSortingOrder = 20;  // over the curtain's canvas
// A width of 640 out of 720 leaves 40 reference pixels on either side of the centred box.
constexpr Vec2 kBox{640, 720};
constexpr Vec2 kPill{280, 110};
constexpr Vec2 kSwitch{120, 68};
constexpr engine::Color kDim{0.184f, 0.165f, 0.239f, 0.55f};

}  // namespace

// Builds the panel in code on a canvas of its own, nested as canvas, panel object, container, box
// and controls. The component sits on the panel object, and opening or closing toggles only the
// container below it, so the component stays active while the panel is closed.
ConsentPanel* BuildConsentPanel(engine::World& world) {
  SceneUi ui(world);
  engine::GameObject* canvas = world.CreateObject("ConsentCanvas");
  engine::RectTransform::Of(*canvas);
  canvas->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {720, 1280};
  // The whole reference fits every screen shape, so the panel is never cut at the sides.
  scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;

  engine::GameObject* panelObject = world.CreateObject("ConsentPanel", &canvas->transform());
  engine::RectTransform::Of(*panelObject).Stretch();
  panelObject->SetActive(false);  // wired while inactive; it opens itself when due
  auto* panel = panelObject->AddComponent<ConsentPanel>();

  // The dimming takes every press, so nothing under the panel reacts while it is open.
  engine::GameObject* container = ui.Fill(panelObject->transform(), "Container");
  SceneUi::Picture(*container, "", true)->SetColor(kDim);
  panel->container = container;
  engine::Transform& box =
      ui.Box(container->transform(), "Box", kCentre, {0, 20}, kBox)->transform();
  SceneUi::Picture(box.gameObject(), "ui/consent/box", true);

  // Positions in the box are measured from its top edge, so a more negative y lies further down.
  SceneUi::Label(*ui.Box(box, "Title", kTop, {0, -75}, {560, 80}), Tr("consent.title"), 50, kInk);
  engine::Text* body = SceneUi::Label(*ui.Box(box, "Body", kTop, {0, -190}, {560, 150}),
                                      Tr("consent.body"), 28, kInk);
  body->wrap = true;

  // Both paths must be set before `row` is used, since it reads switchOff for the first picture.
  panel->switchOn = "ui/consent/toggle_on";
  panel->switchOff = "ui/consent/toggle_off";
  // Builds one label with its switch and returns the switch's image, which ShowSwitches later
  // repaints. The name "Analytics" gives the objects AnalyticsLabel and AnalyticsSwitch.
  auto row = [&](const char* name, const char* key, float y, void (ConsentPanel::*action)()) {
    engine::Text* label = SceneUi::Label(
        *ui.Box(box, std::string(name) + "Label", kTop, {-70, y}, {400, 70}), Tr(key), 34, kInk);
    label->alignment = engine::TextAnchor::MiddleLeft;
    BaseButton* toggle = ui.Button(box, std::string(name) + "Switch", panel->switchOff, kTop,
                                   {210, y}, kSwitch, On(panel, action));
    toggle->percentScale = 106;
    return toggle->GetComponent<engine::Image>();
  };
  // The rows are 90 apart and a switch is 68 high, which leaves 22 between the two switches.
  panel->analyticsSwitch =
      row("Analytics", "consent.analytics", -320, &ConsentPanel::OnAnalyticsSwitch);
  panel->adsSwitch = row("Ads", "consent.ads", -410, &ConsentPanel::OnAdsSwitch);

  // The label is a child of its button, so it moves and scales with it.
  auto pill = [&](const char* name, const char* sprite, const char* key, Vec2 at,
                  void (ConsentPanel::*action)()) {
    BaseButton* button = ui.Button(box, name, sprite, kTop, at, kPill, On(panel, action));
    SceneUi::Label(*ui.Box(button->transform(), "Label", kCentre, {0, 6}, {240, 80}), Tr(key), 34,
                   kWhite);
  };
  // Refuse and accept share one size and sit 150 to either side of the centre; at 280 wide, that
  // leaves 20 between them.
  pill("RefuseButton", "ui/consent/btn_refuse", "consent.refuse", {-150, -520},
       &ConsentPanel::OnRefuseAll);
  pill("AcceptButton", "ui/consent/btn_accept", "consent.accept", {150, -520},
       &ConsentPanel::OnAcceptAll);
  // Save commits the switches as they stand, while the two buttons above overwrite both.
  pill("SaveButton", "ui/consent/btn_save", "consent.save", {0, -615}, &ConsentPanel::OnSave);

  // Awake needs the container, switches and pictures in place: it hides the container when a
  // choice is stored and otherwise opens the panel.
  panelObject->SetActive(true);
  return panel;
}

}  // namespace game
