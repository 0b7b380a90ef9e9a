#include "game/util/input_util.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"

namespace game {

std::vector<engine::RaycastResult> InputUtil::GetEventSystemRaycastResults(engine::World& world) {
  const engine::InputState& input = world.input();
  engine::Vec2 position{0, 0};
  if (input.touchCount() == 1) position = input.GetTouch(0).position;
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
