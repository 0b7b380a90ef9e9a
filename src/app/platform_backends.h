#pragma once
// The choice of backends for a run: SDL with a window and its GPU renderer, or SDL without a
// display drawing into memory with the software renderer (--headless).
#include <filesystem>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/window_settings.h"
#include "platform/render_device.h"

namespace backends::sdl {
class SdlSystem;
class SoftwareRenderDevice;
class Window;
}  // namespace backends::sdl

namespace app {

class PlatformBackends {
 public:
  // Starts SDL and opens the window or the offscreen device; nullptr (after logging why) when
  // that is not possible, among others when the window build has no display. The window opens
  // as windowSettingsFile remembers it (unless the options say otherwise) and is remembered
  // there when it closes; an empty path remembers nothing.
  static std::unique_ptr<PlatformBackends> Start(
      const Options& options, const std::filesystem::path& windowSettingsFile = {});
  ~PlatformBackends();

  platform::RenderDevice& device();
  // Rasterised pictures are kept in this folder across runs.
  void UsePictureCache(const std::string& folder);
  backends::sdl::Window* window() { return window_.get(); }  // nullptr when headless

 private:
  PlatformBackends() = default;
  std::unique_ptr<backends::sdl::SdlSystem> sdl_;
  std::unique_ptr<backends::sdl::Window> window_;
  std::unique_ptr<backends::sdl::SoftwareRenderDevice> offscreen_;
  std::filesystem::path windowSettingsFile_;
};

}  // namespace app
