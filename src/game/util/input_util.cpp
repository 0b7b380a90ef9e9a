#include "game/util/input_util.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"

namespace game {

std::vector<engine::RaycastResult> InputUtil::GetEventSystemRaycastResults(engine::World& world) {
  const engine::InputState& input = world.input();
  engine::Vec2 position{0, 0};
  if (input.touchCount() == 1) position = input.GetTouch(0).position;
  // A desktop mouse is no touch: with no finger on the screen it stands in for the one touch.
  // Looking at the origin instead would let any "DontDraw" element in the lower-left corner (the
  // banner) block every stroke drawn with a mouse.
  if (input.touchCount() == 0) position = input.mousePosition();
  return world.Service<engine::EventSystem>().RaycastAll(position);
}

bool InputUtil::IsPointerOverUIElement(
    const std::vector<engine::RaycastResult>& eventSystemRaysastResults) {
  for (const auto& hit : eventSystemRaysastResults) {
    if (!hit.gameObject) continue;
    if (hit.gameObject->layer == hit.gameObject->world().LayerIndex(DontDrawLayer)) return true;
  }
  return false;
}

bool InputUtil::IsPointerOverUIElement(engine::World& world) {
  return IsPointerOverUIElement(GetEventSystemRaycastResults(world));
}

bool InputUtil::CheckTouchUI(engine::World& world) {
  // The primary touch drives the mouse position, so this is the pointer on every platform.
  return !world.Service<engine::EventSystem>().RaycastAll(world.input().mousePosition()).empty();
}

}  // namespace game
