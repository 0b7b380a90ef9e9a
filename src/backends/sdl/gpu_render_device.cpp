#include "backends/sdl/gpu_render_device.h"

#include <SDL.h>

#include "backends/sdl/picture_pixels.h"

namespace backends::sdl {

GpuRenderDevice::GpuRenderDevice(SDL_Renderer* renderer) : SdlRenderDevice(renderer) {}

bool GpuRenderDevice::Keep(SDL_Surface* made, Entry& e) {
  e.texture = SDL_CreateTextureFromSurface(renderer(), made);
  // A texture keeps no pixels to look at later.
  if (!e.opaque) e.opaqueArea = FindOpaqueArea(made);
  e.opaqueAreaFound = true;
  LetGo(made);  // a large one would hold up the frame it is freed in
  if (!e.texture) return false;
  SDL_QueryTexture(e.texture, &e.format, nullptr, nullptr, nullptr);
  return true;
}

void GpuRenderDevice::Draw(platform::Texture, Entry* e, std::span<const platform::Vertex> vertices,
                           std::span<const int> indices) {
  DrawGeometry(e ? TextureOf(*e) : nullptr, vertices,
               indices.first(indices.size() - indices.size() % 3));
}

}  // namespace backends::sdl
