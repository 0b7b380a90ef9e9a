#pragma once
// SDL and its image and text libraries, initialised for the lifetime of the object.
// One per process; the window build and the headless build differ only in the video driver.
#include <string>

namespace backends::sdl {

enum class VideoMode {
  Window,    // the platform's normal video driver
  Offscreen  // no display at all: SDL's "dummy" driver, drawing goes to memory surfaces
};

class SdlSystem {
 public:
  // appId names the window build's windows to the desktop (the X11 window class, the Wayland
  // app id) so that it matches them to the program's desktop entry.
  explicit SdlSystem(VideoMode mode, const std::string& appId = {});
  ~SdlSystem();
  SdlSystem(const SdlSystem&) = delete;
  SdlSystem& operator=(const SdlSystem&) = delete;

  // False (with the reason in error()) when SDL, SDL_image or SDL_ttf could not start.
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // False when video runs without a display: SDL's offscreen or dummy driver, or none at all.
  bool hasDisplay() const;

 private:
  bool ok_ = false;
  bool sdl_ = false, image_ = false, ttf_ = false;
  std::string error_;
};

}  // namespace backends::sdl
