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
  explicit SdlSystem(VideoMode mode);
  ~SdlSystem();
  SdlSystem(const SdlSystem&) = delete;
  SdlSystem& operator=(const SdlSystem&) = delete;

  // False (with the reason in error()) when SDL, SDL_image or SDL_ttf could not start.
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  bool ok_ = false;
  bool sdl_ = false, image_ = false, ttf_ = false;
  std::string error_;
};

}  // namespace backends::sdl
