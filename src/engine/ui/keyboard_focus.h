#pragma once
// KeyboardFocus (a World service): moves a visible focus between the buttons on the screen with
// the navigation keys and presses the focused one. Tab and Shift+Tab go through the buttons in
// reading order (top to bottom, then left to right), the arrow keys to the nearest button that
// way, Enter and Space click the focused button. Only a button the pointer could press counts:
// active, interactable, and top-most at its centre (a dialog over it hides it). The focus shows
// as a ring round the button, over everything; a press of the pointer, or the button's leaving
// the screen, ends it.
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/button.h"

namespace engine {

class KeyboardFocus : public WorldService {
 public:
  static constexpr Color kRingColor{1, 0.82f, 0.2f, 1};              // a warm yellow
  static constexpr Color kRingEdgeColor{0.184f, 0.165f, 0.239f, 1};  // the ink, round it
  static constexpr int kSortingOrder = 1000;                         // over every canvas

  explicit KeyboardFocus(World& world);

  Button* focused() const { return focused_.get(); }
  // The buttons the keys can reach now, in reading order.
  std::vector<Button*> Reachable();

  // One frame of navigation; run by the system the service registers.
  void Process();

 private:
  void Move(NavigationKey key);
  void Focus(Button* button);
  void DrawRing();
  // The button's centre on the screen, and whether the pointer would reach it there.
  bool Reaches(Button& button, Vec2& centre);

  World& world_;
  Ref<Button> focused_;
  Ref<LineRenderer> ring_, edge_;
};

}  // namespace engine
