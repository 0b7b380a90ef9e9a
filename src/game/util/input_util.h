#pragma once
// InputUtil: whether the finger or the pointer is over the user interface, so that a stroke never
// starts on a button or a panel.
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/event_system.h"

namespace game {

class InputUtil {
 public:
  // Elements on this layer block drawing under them.
  static constexpr std::string_view DontDrawLayer = "DontDraw";

  // Every UI element under the touch point, top-most first. The point is the touch's position
  // when exactly one touch is on the screen, otherwise the screen origin.
  static std::vector<engine::RaycastResult> GetEventSystemRaycastResults(engine::World& world);
  // True when one of the hits lies on an object of the "DontDraw" layer.
  static bool IsPointerOverUIElement(
      const std::vector<engine::RaycastResult>& eventSystemRaysastResults);
  static bool IsPointerOverUIElement(engine::World& world);
  // True when any UI element lies under the pointer (the primary touch, or the mouse).
  static bool CheckTouchUI(engine::World& world);
};

}  // namespace game
