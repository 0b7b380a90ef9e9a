#include "app/first_scene.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace app {
namespace {

engine::GameObject* AddLabel(engine::World& world, engine::Transform& parent, const char* name,
                             const char* text, int fontSize, float y, engine::Color color) {
  auto* object = world.CreateObject(name, &parent);
  auto& rect = engine::RectTransform::Of(*object);
  rect.SetAnchors({0, 1}, {1, 1});  // across the top, placed down from it
  rect.SetSizeDelta({-80, fontSize * 1.6f});
  rect.SetAnchoredPosition({0, y});
  auto* label = object->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->SetColor(color);
  label->raycastTarget = false;
  return object;
}

}  // namespace

// A title screen: the background picture and the game's name over it.
void BuildFirstScene(engine::World& world, const AppContext&) {
  auto* cameraObject = world.CreateObject("Main Camera");
  cameraObject->tag = "MainCamera";
  cameraObject->transform().SetLocalPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographicSize = 5;
  camera->backgroundColor = {0.56f, 0.83f, 0.96f, 1};

  auto* canvasObject = world.CreateObject("Canvas");
  engine::RectTransform::Of(*canvasObject);
  canvasObject->AddComponent<engine::Canvas>();
  auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {720, 1280};
  scaler->matchWidthOrHeight = 1;  // a portrait game: the height decides the scale

  auto* background = world.CreateObject("Background", &canvasObject->transform());
  engine::RectTransform::Of(*background).Stretch();
  auto* picture = background->AddComponent<engine::Image>();
  picture->sprite = "ui/title_background";
  picture->raycastTarget = false;

  const engine::Color ink{0.23f, 0.18f, 0.29f, 1};
  AddLabel(world, canvasObject->transform(), "Title", "One Stroke", 112, -420, ink);
  AddLabel(world, canvasObject->transform(), "Subtitle", "Finish every picture with one line", 36,
           -520, ink);
}

}  // namespace app
