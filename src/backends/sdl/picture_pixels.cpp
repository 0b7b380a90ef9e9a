#include "backends/sdl/picture_pixels.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>

namespace backends::sdl {

bool IsOpaqueSurface(SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  if (f->Amask == 0) return true;
  if (f->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return false;
  return EveryAlphaFull(surface->pixels, surface->pitch, surface->w, surface->h, f->Amask);
}

bool EveryAlphaFull(const void* pixels, int pitch, int width, int height, uint32_t alpha) {
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) +
                                                        size_t(y) * size_t(pitch));
    uint32_t all = alpha;
    for (int x = 0; x < width; ++x) all &= row[x];
    if (all != alpha) return false;
  }
  return true;
}

// Searched from both ends of a row, so that each pixel is looked at once at most.
platform::UvRect FindVisible(SDL_Surface* surface, std::vector<RowExtent>& rows) {
  rows.clear();
  const SDL_PixelFormat* f = surface->format;
  if (f->Amask == 0 || f->BytesPerPixel != 4 || SDL_MUSTLOCK(surface) || surface->w <= 0 ||
      surface->h <= 0)
    return {};
  const Uint32 alpha = f->Amask;
  const int w = surface->w;
  rows.resize(size_t(surface->h));
  int left = w, right = 0, top = -1, bottom = -1;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      y * surface->pitch);
    int l = 0, r = w;
    while (l < w && (row[l] & alpha) == 0) ++l;
    if (l == w) continue;
    while ((row[r - 1] & alpha) == 0) --r;
    rows[size_t(y)] = {l, r};
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, l);
    right = std::max(right, r);
  }
  if (top < 0) {  // nothing visible: left as it is
    rows.clear();
    return {};
  }
  float fw = float(w), fh = float(surface->h);
  return {float(left) / fw, float(top) / fh, float(right) / fw, float(bottom + 1) / fh};
}

}  // namespace backends::sdl
