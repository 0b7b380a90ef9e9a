#pragma once
// EventSystem (a World service): the ray-cast of every UI element under a screen point, and the
// dispatch of the primary pointer to buttons, drags and scrolls, once per frame from
// world.input() (before the components' Update).
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class Graphic;

struct RaycastResult {
  GameObject* gameObject = nullptr;  // the element's object; its layer tells "DontDraw" apart
  Graphic* graphic = nullptr;
};

class EventSystem : public WorldService {
 public:
  explicit EventSystem(World& world);

  // Every Graphic with raycastTarget, active and enabled, under `screenPoint`, inside every
  // CanvasGroup that blocks ray-casts and every RectMask2D above it, on a canvas shown on the
  // screen: top-most first.
  std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
  // Some element lies under the primary pointer.
  bool IsPointerOverGameObject();

  // Movement in pixels after which a press becomes a drag.
  float pixelDragThreshold = 10;
  // Turns off the pointer dispatch (the ray-cast still answers).
  bool sendPointerEvents = true;

  // One frame of pointer dispatch; run by the system the service registers.
  void Process();

 private:
  World& world_;
  PointerEventData pointer_;
  Ref<GameObject> pressObject_;
  Ref<Component> downHandler_;
  Ref<Component> clickHandler_;
  Ref<Component> dragHandler_;
  bool eligibleForClick_ = false;
  Vec2 lastPosition_;
};

}  // namespace engine
