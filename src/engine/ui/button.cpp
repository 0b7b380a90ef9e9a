/*
 * Turns pointer events into onClick and paired onHeld calls. The press stores whether it was
 * accepted, and the click uses that up and tests again. Release and disabling both end a hold
 * through EndHold.
 */
#include "engine/ui/button.h"

#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/keyboard_focus.h"

namespace engine {

void Button::Awake() {
  world().Service<EventSystem>();
  world().Service<KeyboardFocus>();
}

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::GroupsInteractable(gameObject());
}

void Button::OnPointerDown(const PointerEventData&) {
  pressed_ = true;
  pressAccepted_ = IsInteractable();
  if (pressAccepted_ && !held_) {
    held_ = true;
    onHeld.Invoke(true);
  }
}

void Button::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
  EndHold();
}

void Button::OnDisable() {
  pressed_ = false;
  EndHold();
}

void Button::EndHold() {
  if (!held_) return;
  // Cleared before the call, so a listener that disables the button can't raise the end twice.
  held_ = false;
  onHeld.Invoke(false);
}

void Button::OnPointerClick(const PointerEventData&) {
  bool accepted = pressAccepted_;
  pressAccepted_ = false;
  if (accepted && IsInteractable()) onClick.Invoke();
}

}  // namespace engine
