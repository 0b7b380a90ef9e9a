#include "app/platform_backends.h"

#include "backends/sdl/sdl_render_device.h"
#include "backends/sdl/sdl_system.h"
#include "backends/sdl/window.h"
#include "engine/core/log.h"

namespace app {

constexpr int kHeadlessWidth = 720, kHeadlessHeight = 1280;

std::unique_ptr<PlatformBackends> PlatformBackends::Start(const Options& options) {
  using namespace backends::sdl;
  std::unique_ptr<PlatformBackends> b(new PlatformBackends);
  b->sdl_ =
      std::make_unique<SdlSystem>(options.headless ? VideoMode::Offscreen : VideoMode::Window);
  if (!b->sdl_->ok()) {
    engine::Log::Error(b->sdl_->error());
    return nullptr;
  }
  if (options.headless) {
    b->offscreen_ =
        SdlRenderDevice::CreateOffscreen(options.width > 0 ? options.width : kHeadlessWidth,
                                         options.height > 0 ? options.height : kHeadlessHeight);
    if (!b->offscreen_) return nullptr;
  } else {
    b->window_ = Window::Open("One Stroke", {options.width, options.height});
    if (!b->window_) return nullptr;
  }
  return b;
}

// The devices go before SDL itself.
PlatformBackends::~PlatformBackends() {
  offscreen_.reset();
  window_.reset();
  sdl_.reset();
}

void PlatformBackends::UsePictureCache(const std::string& folder) {
  (window_ ? window_->device() : *offscreen_).SetPictureCache(folder);
}

platform::RenderDevice& PlatformBackends::device() {
  if (window_) return window_->device();
  return *offscreen_;
}

}  // namespace app
