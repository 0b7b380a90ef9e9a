#include "backends/sdl/sdl_system.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <string_view>

namespace backends::sdl {

SdlSystem::SdlSystem(VideoMode mode, const std::string& appId) {
  if (mode == VideoMode::Offscreen) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // A headless run is stopped like any other process; SDL would turn signals into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  } else {
    // Leave the desktop compositor running, a portrait puzzle game is not a full-screen shooter.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    // Read by the video drivers when they start; a value set by the user is kept.
    if (!appId.empty()) {
      setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 0);
      setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 0);
    }
  }
  // Pointer input comes from the mouse and from touches, each once: no mouse events turned
  // into touches (touch-made mouse events are recognised and dropped by the event pump).
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

  sdl_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (!sdl_) {
    error_ = std::string("SDL_Init failed: ") + SDL_GetError();
    return;
  }
  image_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  if (!image_) {
    error_ = std::string("IMG_Init failed: ") + IMG_GetError();
    return;
  }
  ttf_ = TTF_Init() == 0;
  if (!ttf_) {
    error_ = std::string("TTF_Init failed: ") + TTF_GetError();
    return;
  }
  ok_ = true;
}

bool SdlSystem::hasDisplay() const {
  const char* driver = sdl_ ? SDL_GetCurrentVideoDriver() : nullptr;
  if (!driver) return false;
  std::string_view name(driver);
  return name != "offscreen" && name != "dummy";
}

SdlSystem::~SdlSystem() {
  if (ttf_) TTF_Quit();
  if (image_) IMG_Quit();
  if (sdl_) SDL_Quit();
}

}  // namespace backends::sdl
