#pragma once
// The pointer and touch state of the current frame, fed by a backend between frames.
// Screen coordinates are pixels with the origin at the lower-left corner, y up.
//
// The first finger on the screen also drives the primary pointer (button 0), so game code that
// reads the mouse works with touches; backends must not feed mouse events that the system
// synthesises from touches, or they would count twice.
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

// The keys that move the keyboard focus between buttons and press the focused one: Tab and
// Shift+Tab, the arrow keys, Enter and Space.
enum class NavigationKey { Next, Previous, Up, Down, Left, Right, Press };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  TouchPhase phase = TouchPhase::Began;
};

class InputState {
 public:
  // Queries, valid for the whole frame.
  bool GetMouseButtonDown(int button) const { return Button(button).down; }
  bool GetMouseButton(int button) const { return Button(button).held; }
  bool GetMouseButtonUp(int button) const { return Button(button).up; }
  Vec2 mousePosition() const { return mousePosition_; }
  float mouseScrollDelta() const { return scroll_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(index); }
  bool backPressed() const { return back_; }  // Esc on the desktop, the back key on a phone
  // The back key for the layer that acts on it: true once a frame, so the layers under the
  // topmost one (an ad over the game) do not act on the same press.
  bool TakeBack() { return std::exchange(back_, false); }
  // The navigation keys pressed since the last frame, in order.
  const std::vector<NavigationKey>& navigation() const { return navigation_; }

  // With multi-touch off only the first finger down is seen until it lifts.
  bool multiTouchEnabled = false;

  // Feeding, by the backend or a test script.
  void BeginFrame();  // clears the edges of the previous frame
  void MouseDown(Vec2 position, int button = 0);
  void MouseMove(Vec2 position);
  void MouseUp(Vec2 position, int button = 0);
  void Scroll(float delta) { scroll_ += delta; }
  void TouchDown(int fingerId, Vec2 position);
  void TouchMove(int fingerId, Vec2 position);
  void TouchUp(int fingerId, Vec2 position);
  void Back() { back_ = true; }
  void Navigate(NavigationKey key) { navigation_.push_back(key); }

 private:
  struct ButtonState {
    bool down = false, held = false, up = false;
  };
  const ButtonState& Button(int b) const {
    static const ButtonState none;
    return b >= 0 && b < 3 ? buttons_[b] : none;
  }
  Touch* FindTouch(int fingerId);

  ButtonState buttons_[3];
  Vec2 mousePosition_;
  float scroll_ = 0;
  bool back_ = false;
  std::vector<NavigationKey> navigation_;
  std::vector<Touch> touches_;
  int primaryFinger_ = -1;  // the finger that drives button 0
};

}  // namespace engine
