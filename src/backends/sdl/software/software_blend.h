#pragma once
// Blending that SDL's software renderer does slowly, done straight into the pixels of a 32-bit
// ARGB surface with the renderer's own arithmetic, so that the picture is the same:
// - a colour blended over a rectangle (and over rows of one pixel, where the renderer spends far
//   more on each call than on its pixels);
// - a picture multiplied by a colour (a fade, a tint) and blended over the target pixel for
//   pixel, which the renderer sends through its general per-pixel path;
// - a picture scaled, which the renderer stretches into a new surface each time and then blends;
// - a picture turned or slanted (a rotated sprite), which the renderer draws as triangles into
//   a new surface each time and then blends.
// docs/performance.md has what each costs either way.
#include <cstdint>
#include <span>

#include "backends/sdl/picture_pixels.h"
#include "backends/sdl/pixel_types.h"

namespace backends::sdl {

// Rows of ARGB8888 pixels: a surface's (the screen's, a picture's).
struct ArgbPixels {
  uint32_t* data = nullptr;
  int pitch = 0;  // bytes from one row to the next
  int width = 0, height = 0;
};

// One row of pixels: `width` pixels from (x, y) to the right.
struct PixelRow {
  int x = 0, y = 0, width = 0;
};

// `colour` over `rect` as SDL_BLENDMODE_BLEND, only where `clip` and the pixels are.
void BlendFill(const ArgbPixels& target, PixelRect rect, const PixelRect& clip, Rgba8 colour);

// `colour` over each row, as BlendFill.
void BlendRows(const ArgbPixels& target, std::span<const PixelRow> rows, const PixelRect& clip,
               Rgba8 colour);

// The pixels of `picture` from (fromX, fromY), `to`'s size, multiplied by `modulate` and
// blended over `to` as SDL_BLENDMODE_BLEND, only where `clip` and the pixels are. `rows`: the
// picture's visible texels row by row, or none (every texel may show).
void BlendCopy(const ArgbPixels& target, PixelRect to, const PixelRect& clip,
               const ArgbPixels& picture, int fromX, int fromY, Rgba8 modulate,
               std::span<const RowExtent> rows = {});

// The pixels of `picture` inside `from` stretched to `to`'s size with the bilinear arithmetic of
// SDL_SoftStretchLinear (so the same pixels as the renderer's stretch), multiplied by `modulate`
// and blended as BlendCopy, only where `clip` and the pixels are. Each row is stretched as it is
// blended: no stretched copy of the whole picture is made.
void BlendStretch(const ArgbPixels& target, PixelRect to, const PixelRect& clip,
                  const ArgbPixels& picture, PixelRect from, Rgba8 modulate,
                  std::span<const RowExtent> rows = {});

// Where target pixels take their texels from: the point (x, y) of the target lies over the point
// (u + dudx * x + dudy * y, v + dvdx * x + dvdy * y) of the picture, in pixels of each; a pixel
// takes the texel its centre lies over.
struct TexelMap {
  float u = 0, dudx = 1, dudy = 0;
  float v = 0, dvdx = 0, dvdy = 1;
};

// Each row's pixels take the texel of `picture` the map gives them (the nearest; a pixel that
// maps outside takes the edge's), multiplied by `modulate` and blended as BlendCopy, only where
// `clip` and the pixels are.
void BlendMappedRows(const ArgbPixels& target, std::span<const PixelRow> rows,
                     const PixelRect& clip, const ArgbPixels& picture, const TexelMap& map,
                     Rgba8 modulate);

}  // namespace backends::sdl
