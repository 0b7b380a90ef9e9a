#pragma once
// The desktop window: portrait, resizable, high-DPI aware, with a GPU renderer when one is
// available (vsync on) and SDL's software renderer otherwise. A window (not full screen) opens
// hidden and is shown once its first picture is drawn, rather than empty while the first screen
// is built.
#include <memory>
#include <string>

#include "backends/sdl/screen_mapping.h"
#include "backends/sdl/sdl_render_device.h"

struct SDL_Window;

namespace backends::sdl {

class Window {
 public:
  // Opens the window, in desktop full screen when asked. With size 0 x 0 it is the largest window
  // of the reference shape that fits the display; a larger size is fitted into the display. Returns
  // nullptr (and logs) when no window or renderer can be made.
  static std::unique_ptr<Window> Open(const std::string& title, PixelSize size,
                                      bool fullscreen = false, PixelSize reference = {720, 1280});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SdlRenderDevice& device() { return *device_; }
  void Show();
  uint32_t id() const;
  PixelSize sizeInPoints() const;
  PixelSize outputSize() const;  // drawable pixels
  float dpi() const;             // of the display the window is on; 96 when unknown
  bool fullscreen() const;
  void ToggleFullscreen();  // desktop full-screen, no mode change
  // The size in points the window has, or had before it went full screen.
  PixelSize windowedSize() const;

 private:
  Window(SDL_Window* window, std::unique_ptr<SdlRenderDevice> device, PixelSize windowed);
  SDL_Window* window_;
  PixelSize windowedSize_;
  std::unique_ptr<SdlRenderDevice> device_;
};

}  // namespace backends::sdl
