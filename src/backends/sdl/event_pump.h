#pragma once
// Turns SDL events into the engine's input state and application events:
// - the mouse is the primary pointer (left 0, right 1, middle 2), its wheel the scroll;
// - touches are fingers with small ids (the lowest free one), positions scaled to the output;
//   mouse events that SDL makes from touches are dropped, the touch itself already drives the
//   primary pointer;
// - Esc and the back key are the back key, F11 toggles desktop full-screen;
// - Tab (Shift+Tab back), the arrow keys, Enter and Space are the navigation keys that move the
//   keyboard focus between buttons and press the focused one;
// - focus, minimise and restore, and the background events of phones reach engine::AppEvents;
// - closing the window ends the loop without asking anything.
#include <cstdint>
#include <map>

#include "backends/sdl/screen_mapping.h"

union SDL_Event;

namespace engine {
class World;
}

namespace backends::sdl {

class Window;

class EventPump {
 public:
  explicit EventPump(Window* window = nullptr) : window_(window) {}

  // Handles every pending event. Returns false once the application should end.
  bool Poll(engine::World& world);
  // Sleeps until an event arrives or the time is up (while the window is hidden or at rest).
  void Wait(int timeoutMs);
  // The window's contents were lost or its size changed since the last call: the next frame
  // must be drawn even if it looks like the one presented before.
  bool TakeRepaint() {
    bool repaint = repaint_;
    repaint_ = false;
    return repaint;
  }

  // One event; the sizes map its coordinates (Poll takes them from the window).
  void Handle(const SDL_Event& event, engine::World& world);
  void SetSizes(PixelSize windowPoints, PixelSize output) {
    windowPoints_ = windowPoints;
    output_ = output;
  }
  bool quitRequested() const { return quit_; }

 private:
  int FingerId(int64_t sdlFinger);
  void ReleaseFinger(int64_t sdlFinger);

  Window* window_;
  PixelSize windowPoints_{720, 1280}, output_{720, 1280};
  std::map<int64_t, int> fingers_;  // SDL finger -> engine finger id
  bool quit_ = false;
  bool repaint_ = false;
};

}  // namespace backends::sdl
