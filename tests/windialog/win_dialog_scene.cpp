// The win and rate dialogs and the card of the shared picture are templates (Scenes/WinPopup,
// Scenes/RatePopup, Scenes/CaptureCanvas); this places and wires them, with the capture camera.
#include "windialog/win_dialog_scene.h"

#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/core/game_controller.h"
#include "game/core/image_capturing.h"
#include "game/screens/rate_controller.h"
#include "game/screens/rate_popup.h"
#include "game/screens/ui_controller.h"
#include "game/screens/win_popup.h"

namespace windialog_test {
namespace {

using engine::GameObject;

// The shared picture: the solved level on a card under the game's name, drawn only by the
// capture camera into its target.
void BuildCapture(engine::World& world, WinDialogScene& scene, GameController& controller) {
  // The camera (Scenes/CaptureCamera), far to the side of the game's world, so nothing of the
  // game is in its view and the level copies' colliders lie away from the played level; it is
  // rendered on demand, never onto the screen.
  GameObject* cameraObject = world.Service<engine::Templates>().Instantiate("Scenes/CaptureCamera");
  auto* capturing = cameraObject ? cameraObject->GetComponent<ImageCapturing>() : nullptr;
  engine::Camera* camera = capturing ? capturing->captureCamera.get() : nullptr;
  if (!camera) {
    if (cameraObject) world.DestroyImmediate(cameraObject);
    engine::Log::Error("Win dialog scene: no capture camera, sharing makes no picture");
    return;
  }

  // The card (Scenes/CaptureCanvas), on while a picture is being shared, drawn by this camera at
  // the game canvas's screen match.
  engine::Templates::Ids ids;
  GameObject* canvas =
      world.Service<engine::Templates>().Instantiate("Scenes/CaptureCanvas", nullptr, &ids);
  auto parent = ids.find("captureParent");
  if (!canvas || parent == ids.end()) {
    if (canvas) world.DestroyImmediate(canvas);
    engine::Log::Error("Win dialog scene: no capture canvas, sharing makes no picture");
    scene.imageCapturing = capturing;
    scene.captureCamera = camera;
    return;
  }
  if (auto* target = canvas->GetComponent<engine::Canvas>()) target->worldCamera = camera;
  auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
  if (scaler && controller.canvasScaler)
    scaler->matchWidthOrHeight = controller.canvasScaler->matchWidthOrHeight;

  scene.imageCapturing = capturing;
  scene.captureCamera = camera;
  scene.captureCanvas = canvas;
  scene.captureParent = &parent->second->transform();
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
  if (engine::Transform* levels = controller.levelParent; levels && levels->parent() == &canvas) {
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

}  // namespace windialog_test
