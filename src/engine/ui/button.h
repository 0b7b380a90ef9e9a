#pragma once
// Button: raises onClick when the primary pointer is pressed and released over it, while it (and
// every CanvasGroup above it) is interactable at the press and at the release; onHeld tells when
// an accepted press begins (true) and ends (false: released anywhere, or the button disabled).
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class Button : public Component, public PointerDownHandler, public PointerClickHandler {
 public:
  Event<> onClick;
  Event<bool> onHeld;
  bool interactable = true;

  // Own switch, every CanvasGroup above, and active and enabled.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  bool pressed_ = false;
  bool pressAccepted_ = false;
  bool held_ = false;  // onHeld(true) was raised, its end not yet

  void EndHold();
};

}  // namespace engine
