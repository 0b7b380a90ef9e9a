// Layout is in reference pixels of the 720 x 1280 portrait screen. The art is under ui/win/, the
// buttons share the game's button art under ui/.
#include "game/screens/win_dialog_scene.h"

#include <string>

#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/text/strings.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_controller.h"
#include "game/core/image_capturing.h"
#include "game/screens/rate_controller.h"
#include "game/screens/rate_popup.h"
#include "game/screens/scene_ui.h"
#include "game/screens/ui_controller.h"
#include "game/screens/win_popup.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Tr;
using engine::Transform;
using engine::Vec2;

constexpr Color kShadow{0.184f, 0.165f, 0.239f, 0.45f};

// The capture world lies far to the side of the game's, so nothing of the game is in the capture
// camera's view and the level copies' colliders lie away from the played level.
constexpr float kCaptureOffsetX = 1000;

// A label with the dialog's soft shadow below it; returns the label.
engine::Text* ShadowedLabel(engine::World& world, Transform& parent, const std::string& name,
                            Vec2 anchor, Vec2 position, Vec2 size, const std::string& text,
                            int fontSize, Color color) {
  return SceneUi(world).ShadowedLabel(parent, name, anchor, position, size, text, fontSize, color,
                                      kShadow, 5);
}

// The shared picture: the solved level on a card under the game's name, drawn only by the
// capture camera into its target.
void BuildCapture(engine::World& world, WinDialogScene& scene, GameController& controller) {
  GameObject* cameraObject = world.CreateObject("CaptureCamera");
  cameraObject->transform().SetLocalPosition({kCaptureOffsetX, 0, -10});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographicSize = 5;
  camera->backgroundColor = {0.847f, 0.945f, 0.984f, 1};
  camera->SetEnabled(false);  // rendered on demand, never onto the screen
  auto* capturing = cameraObject->AddComponent<ImageCapturing>();
  capturing->captureCamera = camera;

  GameObject* canvas = world.CreateObject("CaptureCanvas");
  canvas->SetActive(false);  // on while a picture is being shared
  engine::RectTransform::Of(*canvas);
  canvas->AddComponent<engine::Canvas>()->worldCamera = camera;
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {720, 1280};
  scaler->matchWidthOrHeight =
      controller.canvasScaler ? controller.canvasScaler->matchWidthOrHeight : 1;
  Transform& root = canvas->transform();
  SceneUi::Picture(*SceneUi(world).Box(root, "Backdrop", kCentre, {0, 0}, {720, 1280}),
                   "ui/win/share_backdrop");
  ShadowedLabel(world, root, "Name", kTop, {0, -100}, {680, 110}, Tr("game.name"), 84, kWhite);
  GameObject* parent = SceneUi(world).Box(root, "CaptureParent", kCentre, {0, -20}, {720, 1280});
  parent->transform().SetLocalScale({0.88f, 0.88f, 1});
  SceneUi::Label(*SceneUi(world).Box(root, "Caption", kBottom, {0, 150}, {680, 70}),
                 Tr("share.caption"), 44, kInk);

  scene.imageCapturing = capturing;
  scene.captureCamera = camera;
  scene.captureCanvas = canvas;
  scene.captureParent = &parent->transform();
  controller.captureCanvasScaler = scaler;
}

}  // namespace

WinDialogScene BuildWinDialogScene(engine::World& world, engine::Transform& canvas,
                                   UIController& ui, GameController& controller) {
  WinDialogScene scene;
  // The win dialog (Scenes/WinPopup), built inactive so that nothing in it wakes (the effects
  // would play) before it opens.
  if (GameObject* dialog =
          world.Service<engine::Templates>().Instantiate("Scenes/WinPopup", &canvas))
    scene.winPopup = dialog->GetComponent<WinPopup>();
  else
    engine::Log::Error("Win dialog scene: no win dialog");
  if (Transform* levels = controller.levelParent; levels && levels->parent() == &canvas) {
    scene.winPopup->transform().SetSiblingIndex(levels->GetSiblingIndex());
    scene.winPopup->levelPlay = &levels->gameObject();
  }
  // The rate dialog (Scenes/RatePopup), over the dimming panel.
  if (GameObject* rate =
          world.Service<engine::Templates>().Instantiate("Scenes/RatePopup", &canvas))
    scene.ratePopup = rate->GetComponent<RatePopup>();
  else
    engine::Log::Error("Win dialog scene: no rate dialog");
  if (engine::Image* panel = ui.panelPopup.get();
      scene.ratePopup && panel && panel->transform().parent() == &canvas)
    scene.ratePopup->transform().SetSiblingIndex(panel->transform().GetSiblingIndex() + 1);
  scene.rateController = world.CreateObject("RateController")->AddComponent<RateController>();
  scene.rateController->ratePopup = scene.ratePopup;
  BuildCapture(world, scene, controller);

  ui.winPopup = scene.winPopup;
  ui.captureCanvasObj = scene.captureCanvas;
  controller.captureParent = scene.captureParent;
  controller.imageCapturing = scene.imageCapturing;
  return scene;
}

}  // namespace game
