#pragma once
// The smallest scene in which a level plays, for benchmarks: a 720 x 1280 screen (or the size
// given), the main
// camera, the game canvas with its level parent, Bridge and an active GameController.
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/bridge.h"
#include "game/core/game_controller.h"

namespace bench {

inline game::GameController* BuildPuzzleScene(engine::World& world, float matchWidthOrHeight,
                                              int width = 720, int height = 1280) {
  world.screen() = {width, height, 96};
  engine::GameObject* camera = world.CreateObject("Main Camera");
  camera->tag = "MainCamera";
  camera->transform().SetLocalPosition({0, 0, -10});
  camera->AddComponent<engine::Camera>();
  engine::GameObject* canvas = world.CreateObject("GameCanvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = matchWidthOrHeight;
  engine::GameObject* levelParent = world.CreateObject("LevelParent", &canvas->transform());
  engine::RectTransform::Of(*levelParent).Stretch();
  world.CreateObject("Bridge")->AddComponent<game::Bridge>();

  engine::GameObject* object = world.CreateObject("GameController");
  object->SetActive(false);  // scene fields are read at creation
  auto* controller = object->AddComponent<game::GameController>();
  controller->line = world.CreateObject("Line")->AddComponent<engine::LineRenderer>();
  controller->levelParent = &levelParent->transform();
  object->SetActive(true);
  return controller;
}

}  // namespace bench
