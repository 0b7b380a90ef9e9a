#pragma once
// The win dialog, the rate dialog and the shared picture placed by hand into the win dialog
// tests' own scene, as Scenes/FirstScene places them in the game.
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace game {
class GameController;
class ImageCapturing;
class RateController;
class RatePopup;
class UIController;
class WinPopup;
}  // namespace game

namespace windialog_test {

using game::GameController;
using game::ImageCapturing;
using game::RateController;
using game::RatePopup;
using game::UIController;
using game::WinPopup;

struct WinDialogScene {
  WinPopup* winPopup = nullptr;
  RateController* rateController = nullptr;
  RatePopup* ratePopup = nullptr;
  ImageCapturing* imageCapturing = nullptr;
  engine::Camera* captureCamera = nullptr;
  engine::GameObject* captureCanvas = nullptr;
  engine::Transform* captureParent = nullptr;
};

// Builds into `canvas` (the game canvas) the win dialog, just behind the level parent so the won
// level is drawn on its board, and the rate dialog, just over the dimming panel; and, as scene
// roots, the rate controller and the capture camera with its canvas. Wires them into `ui`
// (winPopup, captureCanvasObj) and `controller` (captureParent, captureCanvasScaler,
// imageCapturing). Call it after the level parent and the dimming panel exist and before the
// controller's object is activated.
WinDialogScene BuildWinDialogScene(engine::World& world, engine::Transform& canvas,
                                   UIController& ui, GameController& controller);

}  // namespace windialog_test
