#include "backends/sdl/window.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>

#include "backends/sdl/gpu_render_device.h"
#include "backends/sdl/software/software_render_device.h"
#include "platform/log.h"

namespace backends::sdl {
namespace {

// Without a graphics device node OpenGL can only be Mesa's rasteriser on the CPU (llvmpipe),
// which draws this game slower than SDL's own software renderer and maps large libraries (the
// LLVM that compiles its shaders) into the game (docs/performance.md).
bool NoGraphicsDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code error;
  for (const char* node : {"/dev/dri", "/dev/nvidiactl"})
    if (std::filesystem::exists(node, error)) return false;
  return true;
#else
  return false;
#endif
}

// The name of the OpenGL renderer when it is one that rasterises on the CPU, else empty. In a
// browser it is always empty: the canvas keeps the WebGL context it has, since SDL's software
// renderer there needs a 2D context, which a canvas holding a WebGL context cannot give.
std::string CpuRasteriser(SDL_Renderer* renderer) {
#ifdef __EMSCRIPTEN__
  (void)renderer;
  return {};
#endif
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
    return {};
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  if (!name) return {};
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
    if (std::strstr(name, cpu)) return name;
  return {};
}

// The device for the renderer made: SDL's software renderer has a device of its own.
std::unique_ptr<SdlRenderDevice> DeviceFor(SDL_Renderer* renderer, SDL_Window* window) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
    return std::make_unique<SoftwareRenderDevice>(renderer, window);
  return std::make_unique<GpuRenderDevice>(renderer);
}

// SDL's software renderer drawing into the window's own pixels (shared memory with the X
// server), not through an OpenGL texture.
SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, PixelSize size, bool fullscreen,
                                     PixelSize reference) {
  SDL_Rect usable{0, 0, 0, 0};
  bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  if (size.width <= 0 || size.height <= 0) {
    if (!known) {
      platform::Log::Info(std::string("Display size unknown, using the reference size: ") +
                          SDL_GetError());
      usable = {0, 0, reference.width, reference.height};
    }
    size = FitToDisplay({usable.w, usable.h}, reference);
  } else if (known && (size.width > usable.w || size.height > usable.h)) {
    // A remembered size from a larger display: the same shape, fitted into this one.
    size = FitPortraitWindow({usable.w, usable.h}, size);
  }
  // A full-screen window takes the display's size only once shown, so it is shown at once.
  SDL_Window* window = SDL_CreateWindow(
      title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
          (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN));
  if (!window) {
    platform::Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 180, 320);
  // A renderer asked for by name (SDL_RENDER_DRIVER) is taken as it is.
  bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  SDL_Renderer* renderer = nullptr;
  if (!chosen && NoGraphicsDevice()) {
    platform::Log::Info("No graphics device, drawing in software");
  } else {
    renderer = SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer)
      platform::Log::Info(std::string("No GPU renderer, drawing in software: ") + SDL_GetError());
  }
  if (std::string cpu = renderer && !chosen ? CpuRasteriser(renderer) : ""; !cpu.empty()) {
    platform::Log::Info("OpenGL rasterises on the CPU here (" + cpu + "), drawing in software");
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (!renderer) renderer = CreateSoftwareRenderer(window);
  if (!renderer) {
    platform::Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    return nullptr;
  }
  std::unique_ptr<SdlRenderDevice> device = DeviceFor(renderer, window);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer, &ow, &oh);
  platform::Log::Info("Window " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                      ", drawing " + std::to_string(ow) + "x" + std::to_string(oh) + " with " +
                      info.name + ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? " (vsync)" : ""));
  return std::unique_ptr<Window>(new Window(window, std::move(device), size));
}

Window::Window(SDL_Window* window, std::unique_ptr<SdlRenderDevice> device, PixelSize windowed)
    : window_(window), windowedSize_(windowed), device_(std::move(device)) {}

Window::~Window() {
  device_.reset();  // the renderer goes before its window
  SDL_DestroyWindow(window_);
}

void Window::Show() { SDL_ShowWindow(window_); }

uint32_t Window::id() const { return SDL_GetWindowID(window_); }

PixelSize Window::sizeInPoints() const {
  PixelSize s;
  SDL_GetWindowSize(window_, &s.width, &s.height);
  return s;
}

PixelSize Window::outputSize() const {
  auto s = device_->ScreenSize();
  return {s.width, s.height};
}

float Window::dpi() const {
  float diagonal = 0;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 || diagonal <= 0)
    return 96;
  return diagonal;
}

bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

PixelSize Window::windowedSize() const { return fullscreen() ? windowedSize_ : sizeInPoints(); }

void Window::ToggleFullscreen() {
  bool on = !fullscreen();
  if (on) windowedSize_ = sizeInPoints();
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    platform::Log::Error(std::string("Cannot change full-screen mode: ") + SDL_GetError());
}

}  // namespace backends::sdl
