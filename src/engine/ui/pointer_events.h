#pragma once
// Pointer events that the EventSystem sends to components. A component receives an event when it
// implements the handler interface and is the first one on the path from the top-most ray-cast
// hit up through its parents. The EventSystem exists as soon as a Canvas is enabled.
#include "engine/core/math.h"

namespace engine {

class GameObject;

struct PointerEventData {
  Vec2 position;       // screen pixels, origin lower-left
  Vec2 pressPosition;  // where the press began
  Vec2 delta;          // movement since the previous event
  float scrollDelta = 0;
  GameObject* pressed = nullptr;  // the object under the pointer at the press (may be gone)
  bool dragging = false;
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
  // Sent to the object that got the press, wherever the pointer is released.
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  // Press and release on the same handler (and no drag taken by another one in between).
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
  virtual void OnDrag(const PointerEventData& e) = 0;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& e) = 0;
};

}  // namespace engine
