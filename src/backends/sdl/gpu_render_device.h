#pragma once
// The drawing device on a GPU renderer (a window's OpenGL or Direct3D, WebGL in the browser):
// each picture becomes a texture once made, and SDL draws every triangle.
#include <span>

#include "backends/sdl/sdl_render_device.h"

namespace backends::sdl {

class GpuRenderDevice final : public SdlRenderDevice {
 public:
  explicit GpuRenderDevice(SDL_Renderer* renderer);  // takes ownership of the renderer

 private:
  bool Keep(SDL_Surface* made, Entry& e) override;
  void Draw(platform::Texture texture, Entry* e, std::span<const platform::Vertex> vertices,
            std::span<const int> indices) override;
};

}  // namespace backends::sdl
