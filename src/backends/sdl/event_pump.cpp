/*
 * Translates SDL events into calls on the world's InputState and its AppEvents service. Poll
 * refreshes the two sizes, then passes each pending event to Handle, which uses them to map
 * pointer and touch positions. The fingers_ map carries a touch's id from its down event to its up
 * event. Handle also leaves two flags for the caller: quit_ is never cleared once set, while
 * repaint_ lasts until TakeRepaint reads it.
 */
#include "backends/sdl/event_pump.h"

#include <SDL.h>

#include <optional>
#include <set>

#include "backends/sdl/window.h"
#include "engine/core/app_events.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace backends::sdl {
namespace {

int EngineButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

std::optional<engine::NavigationKey> NavigationKeyOf(SDL_Keycode key, Uint16 modifiers) {
  using engine::NavigationKey;
  switch (key) {
    case SDLK_TAB:
      return modifiers & KMOD_SHIFT ? NavigationKey::Previous : NavigationKey::Next;
    case SDLK_UP:
      return NavigationKey::Up;
    case SDLK_DOWN:
      return NavigationKey::Down;
    case SDLK_LEFT:
      return NavigationKey::Left;
    case SDLK_RIGHT:
      return NavigationKey::Right;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      return NavigationKey::Press;
    default:
      return std::nullopt;
  }
}

}  // namespace

bool EventPump::Poll(engine::World& world) {
  // The sizes are read before the queue is drained, so events handled in this call are mapped with
  // them even if a resize is among them. Without a window, the sizes last given to SetSizes stay
  // in force, or the 720x1280 defaults.
  if (window_) SetSizes(window_->sizeInPoints(), window_->outputSize());
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event, world);
  return !quit_;
}

// With a null event SDL leaves what arrived in its queue, so the next Poll still handles it.
void EventPump::Wait(int timeoutMs) { SDL_WaitEventTimeout(nullptr, timeoutMs); }

// Returns the finger's id, giving it one if it has none yet. With ids 0 and 1 held and finger 0
// lifted, used is {1} and the next new finger gets 0 again, so ids stay small however large SDL's
// own are.
int EventPump::FingerId(int64_t sdlFinger) {
  auto it = fingers_.find(sdlFinger);
  if (it != fingers_.end()) return it->second;
  std::set<int> used;
  for (auto& [finger, id] : fingers_) used.insert(id);
  int id = 0;
  while (used.count(id)) ++id;
  fingers_[sdlFinger] = id;
  return id;
}

void EventPump::ReleaseFinger(int64_t sdlFinger) { fingers_.erase(sdlFinger); }

void EventPump::Handle(const SDL_Event& e, engine::World& world) {
  engine::InputState& input = world.input();
  auto mouseAt = [&](int x, int y) {
    return WindowPointToScreen(float(x), float(y), windowPoints_, output_);
  };
  switch (e.type) {
    case SDL_QUIT:
      world.Service<engine::AppEvents>().RequestQuit();
      quit_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int button = EngineButton(e.button.button);
      // Buttons other than the three mapped ones give -1 and are dropped.
      if (button < 0) break;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        input.MouseDown(mouseAt(e.button.x, e.button.y), button);
      else
        input.MouseUp(mouseAt(e.button.x, e.button.y), button);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) input.MouseMove(mouseAt(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which != SDL_TOUCH_MOUSEID) input.Scroll(e.wheel.preciseY);
      break;
    case SDL_FINGERDOWN:
      input.TouchDown(FingerId(e.tfinger.fingerId),
                      TouchPointToScreen(e.tfinger.x, e.tfinger.y, output_));
      break;
    case SDL_FINGERMOTION:
      // FingerId would give an unknown finger a new id, so a motion without a down event before it
      // must be filtered out here, or the input would see a move of a touch that never began.
      if (fingers_.count(e.tfinger.fingerId))
        input.TouchMove(FingerId(e.tfinger.fingerId),
                        TouchPointToScreen(e.tfinger.x, e.tfinger.y, output_));
      break;
    case SDL_FINGERUP:
      if (fingers_.count(e.tfinger.fingerId)) {
        input.TouchUp(FingerId(e.tfinger.fingerId),
                      TouchPointToScreen(e.tfinger.x, e.tfinger.y, output_));
        // Released only after TouchUp has looked the id up. The other way round, FingerId would
        // enter the finger anew and leave it in the map.
        ReleaseFinger(e.tfinger.fingerId);
      }
      break;
    case SDL_KEYDOWN:
      // Held Tab and arrow keys move on as they repeat; the other keys act once a press.
      if (auto key = NavigationKeyOf(e.key.keysym.sym, e.key.keysym.mod)) {
        if (!e.key.repeat || *key != engine::NavigationKey::Press) input.Navigate(*key);
        // Leaves even when a repeated press was ignored, so navigation keys never reach the checks
        // below.
        break;
      }
      // Without this, holding F11 would flip full-screen back and forth and holding Esc would go
      // back again and again.
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) input.Back();
      if (e.key.keysym.sym == SDLK_F11 && window_) window_->ToggleFullscreen();
      break;
    case SDL_WINDOWEVENT: {
      auto& app = world.Service<engine::AppEvents>();
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          app.SetFocused(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          app.SetFocused(false);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          // Only a window that is out of sight pauses the application; losing the focus alone does
          // not.
          app.SetPaused(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          app.SetPaused(false);
          repaint_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          repaint_ = true;
          break;
        default:
          break;
      }
      break;
    }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      repaint_ = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      world.Service<engine::AppEvents>().SetPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      world.Service<engine::AppEvents>().SetPaused(false);
      break;
    default:
      break;
  }
}

}  // namespace backends::sdl
