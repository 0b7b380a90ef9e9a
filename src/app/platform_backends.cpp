#include "app/platform_backends.h"

#include "backends/sdl/sdl_system.h"
#include "backends/sdl/software/software_render_device.h"
#include "backends/sdl/window.h"
#include "engine/core/log.h"

#ifdef __EMSCRIPTEN__
#include "backends/web/animation_frames.h"
#endif

namespace app {

constexpr int kHeadlessWidth = 720, kHeadlessHeight = 1280;
constexpr const char* kAppId = "com.studio.onestroke";
constexpr const char* kNoDisplay =
    "No display to open the window on: start it in a desktop session, or run with --headless, "
    "which needs none";

std::unique_ptr<PlatformBackends> PlatformBackends::Start(
    const Options& options, const std::filesystem::path& windowSettingsFile) {
  using namespace backends::sdl;
  std::unique_ptr<PlatformBackends> b(new PlatformBackends);
  b->sdl_ = std::make_unique<SdlSystem>(options.headless ? VideoMode::Offscreen : VideoMode::Window,
                                        kAppId);
  if (!options.headless && !b->sdl_->hasDisplay()) {
    // SDL without a display falls back to drawing into memory: a window nobody sees.
    engine::Log::Error(b->sdl_->ok() ? kNoDisplay
                                     : std::string(kNoDisplay) + " (" + b->sdl_->error() + ")");
    return nullptr;
  }
  if (!b->sdl_->ok()) {
    engine::Log::Error(b->sdl_->error());
    return nullptr;
  }
  if (options.headless) {
    b->offscreen_ = SoftwareRenderDevice::CreateOffscreen(
        options.width > 0 ? options.width : kHeadlessWidth,
        options.height > 0 ? options.height : kHeadlessHeight);
    if (!b->offscreen_) return nullptr;
    return b;
  }
  // The command line wins over what the last run left.
  WindowSettings last;
  if (!windowSettingsFile.empty()) last = LoadWindowSettings(windowSettingsFile);
  PixelSize size{last.width, last.height};
  if (options.width > 0) size = {options.width, options.height};
  b->window_ = Window::Open("One Stroke", size, options.fullscreen.value_or(last.fullscreen));
  if (!b->window_) {
    engine::Log::Error(kNoDisplay);
    return nullptr;
  }
  b->windowSettingsFile_ = windowSettingsFile;
#ifdef __EMSCRIPTEN__
  // The page has no threads: its pictures are made between frames, one a task of its event loop,
  // and no frame waits for one, not even the first (browser_main.cpp shows the first with all).
  b->window_->device().MakePicturesInSteps(backends::web::PostTask);
  b->window_->device().WaitForPictures(false);
#endif
  return b;
}

// The window's state is kept for the next run; the devices go before SDL itself.
PlatformBackends::~PlatformBackends() {
  // A headless run or a failed start has no window and writes nothing. The state must be read
  // here, while the window still exists.
  if (window_ && !windowSettingsFile_.empty()) {
    auto size = window_->windowedSize();
    SaveWindowSettings(windowSettingsFile_, {size.width, size.height, window_->fullscreen()});
  }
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
