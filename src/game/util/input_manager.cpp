/*
 * On a press or held frame, Update stores the pointer's screen and world positions before raising
 * the event, so handlers read current values. It tests for swipes only on held frames, after the
 * held event. A press sets both screen points to the same place, so a gesture starts with zero
 * movement.
 */
#include "game/util/input_manager.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace game {

void InputManager::Update() {
  const engine::InputState& input = world().input();
  const engine::Vec2 screen = input.mousePosition();
  // Real time of frames: the wall clock in a window, the fixed step when headless.
  const double now = world().clock().unscaledTime;
  if (input.GetMouseButtonDown(0)) {
    initialWorldFingerDown = PointerToWorld();
    fingerDown = {screen.x, screen.y, 0};
    fingerUp = screen;
    fingerDownTime = now;
    OnMouseDown.Invoke();
  } else if (input.GetMouseButton(0)) {
    runtimeWorldFingerDown = PointerToWorld();
    fingerDown = {screen.x, screen.y, 0};
    fingerUpTime = now;
    OnMouseEnter.Invoke();
    CheckSwipe();
  } else if (input.GetMouseButtonUp(0)) {
    OnMouseUp.Invoke();
  }
}

void InputManager::CheckSwipe() {
  if (fingerUpTime - fingerDownTime > timeThreshold) return;
  const float dx = fingerDown.x - fingerUp.x;
  if (std::abs(dx) > swipeThreshold) (dx > 0 ? OnSwipeRight : OnSwipeLeft).Invoke();
  const float dy = fingerDown.y - fingerUp.y;
  if (std::abs(dy) > swipeThreshold) (dy > 0 ? OnSwipeUp : OnSwipeDown).Invoke();
  // Moving the reference point here makes the next check measure only the travel since this one:
  // with a threshold of 10, steps of 8 pixels raise nothing, however many follow, while one of 12
  // does.
  fingerUp = {fingerDown.x, fingerDown.y};
}

engine::Vec3 InputManager::MousePosToWorld() const {
  engine::Vec3 p = PointerToWorld();
  p.z = 80;
  return p;
}

engine::Vec3 InputManager::PointerToWorld() const {
  const engine::Vec2 screen = world().input().mousePosition();
  if (engine::Camera* camera = engine::Camera::main(world()))
    return camera->ScreenToWorldPoint({screen.x, screen.y, 0});
  return {screen.x, screen.y, 0};
}

}  // namespace game
