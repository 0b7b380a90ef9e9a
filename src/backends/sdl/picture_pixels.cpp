/*
 * Scans the alpha of a surface's pixels to tell whether all are opaque, where the visible ones
 * lie, and which rectangle is opaque throughout. Only 32-bit surfaces that need no locking are
 * scanned; others with alpha get the cautious answer, not opaque or no area found. Rectangles are
 * given as fractions of the surface's width and height, with the right and bottom edges just past
 * the last pixel.
 */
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
    // The pitch counts bytes and may include padding after the last pixel, so rows are stepped in
    // bytes and only then read as 32-bit pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) +
                                                        size_t(y) * size_t(pitch));
    // A bit missing from one pixel stays missing from the whole row's result: with a mask of
    // 0xFF000000, one pixel of alpha 0x80 leaves 0x80000000. Comparing once per row keeps the
    // inner loop free of branches.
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
    // A clear row keeps the empty extent {0, 0} it got from resize. Past this point a visible
    // pixel exists at l, so the search from the right needs no bound of its own.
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
  // In a picture of 100 x 20 with columns 10 to 89 and rows 5 to 14 visible, right is 90 and
  // bottom 14, which gives {0.1, 0.25, 0.9, 0.75}.
  return {float(left) / fw, float(top) / fh, float(right) / fw, float(bottom + 1) / fh};
}

platform::UvRect FindOpaqueArea(SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  const platform::UvRect none{0, 0, 0, 0};
  if (f->Amask == 0 || f->BytesPerPixel != 4 || SDL_MUSTLOCK(surface) || surface->w <= 0 ||
      surface->h <= 0)
    return none;
  const Uint32 alpha = f->Amask;
  const int w = surface->w, h = surface->h, middle = w / 2;
  auto run = [&](int y) {  // the opaque pixels of row y through the middle column
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      y * surface->pitch);
    if ((row[middle] & alpha) != alpha) return RowExtent{0, 0};
    int l = middle, r = middle + 1;
    while (l > 0 && (row[l - 1] & alpha) == alpha) --l;
    while (r < w && (row[r] & alpha) == alpha) ++r;
    return RowExtent{l, r};
  };
  int top = h / 2, bottom = h / 2 + 1;
  RowExtent across = run(top);
  if (across.end <= across.first) return none;
  long best = 0;
  platform::UvRect found = none;
  // The runs just outside the rectangle are kept between rounds, so each step scans only one new
  // row. Beyond the picture's edge the run is empty.
  RowExtent above = top > 0 ? run(top - 1) : RowExtent{},
            below = bottom < h ? run(bottom) : RowExtent{};
  while (true) {
    // Growing can shrink the area, as across narrows to what all its rows share: 10 wide and 4
    // high is 40, but a next row of 6 makes it 6 x 5 = 30. The larger one stays in found while the
    // search goes on, since later rows may still beat it.
    long area = long(across.end - across.first) * (bottom - top);
    if (area > best) {
      best = area;
      found = {float(across.first) / float(w), float(top) / float(h), float(across.end) / float(w),
               float(bottom) / float(h)};
    }
    // A tie goes up. An empty run on one side loses to the other side, so the loop ends below only
    // when both are empty.
    bool up = above.end - above.first >= below.end - below.first;
    RowExtent next = up ? above : below;
    if (next.end <= next.first) break;
    across = {std::max(across.first, next.first), std::min(across.end, next.end)};
    if (across.end <= across.first) break;
    if (up) {
      --top;
      above = top > 0 ? run(top - 1) : RowExtent{};
    } else {
      ++bottom;
      below = bottom < h ? run(bottom) : RowExtent{};
    }
  }
  return found;
}

}  // namespace backends::sdl
