/*
 * Turns pointer and touch events into per-frame state. BeginFrame has to run before a frame's
 * events are fed, because it wipes the button edges, scroll, back and navigation while held
 * buttons and positions persist. The touch calls maintain the touch list and forward the primary
 * finger to the mouse calls, so button 0 follows it.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

void InputState::BeginFrame() {
  for (auto& b : buttons_) {
    b.down = false;
    b.up = false;
  }
  scroll_ = 0;
  back_ = false;
  navigation_.clear();
  // Ended touches stay listed until here, so a frame can see the lift.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended; }),
                 touches_.end());
  for (auto& t : touches_)
    if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved)
      t.phase = TouchPhase::Stationary;
}

void InputState::MouseDown(Vec2 position, int button) {
  if (button < 0 || button >= 3) return;
  mousePosition_ = position;
  buttons_[button].down = true;
  buttons_[button].held = true;
}

void InputState::MouseMove(Vec2 position) { mousePosition_ = position; }

void InputState::MouseUp(Vec2 position, int button) {
  if (button < 0 || button >= 3) return;
  mousePosition_ = position;
  // A release without a press raises no edge; a press and release within one frame leave both down
  // and up set.
  if (buttons_[button].held) buttons_[button].up = true;
  buttons_[button].held = false;
}

Touch* InputState::FindTouch(int fingerId) {
  for (auto& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void InputState::TouchDown(int fingerId, Vec2 position) {
  if (FindTouch(fingerId)) return;
  bool anyDown = std::any_of(touches_.begin(), touches_.end(),
                             [](const Touch& t) { return t.phase != TouchPhase::Ended; });
  if (!multiTouchEnabled && anyDown) return;
  touches_.push_back({fingerId, position, TouchPhase::Began});
  // Fingers already down do not inherit button 0 when the primary lifts; the next new touch takes
  // it.
  if (primaryFinger_ < 0) {
    primaryFinger_ = fingerId;
    MouseDown(position, 0);
  }
}

void InputState::TouchMove(int fingerId, Vec2 position) {
  Touch* t = FindTouch(fingerId);
  if (!t || t->phase == TouchPhase::Ended) return;
  t->position = position;
  // A move keeps Began, so the frame still sees the touch start.
  if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
  if (fingerId == primaryFinger_) MouseMove(position);
}

void InputState::TouchUp(int fingerId, Vec2 position) {
  Touch* t = FindTouch(fingerId);
  if (!t) return;
  t->position = position;
  t->phase = TouchPhase::Ended;
  if (fingerId == primaryFinger_) {
    primaryFinger_ = -1;
    MouseUp(position, 0);
  }
}

}  // namespace engine
