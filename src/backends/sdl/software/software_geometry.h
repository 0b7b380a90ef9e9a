#pragma once
// Triangles prepared for SDL's software renderer.
//
// Its triangle rasteriser works in 32-bit integers: a triangle's doubled area (in half pixels)
// times a texel coordinate must fit, or it reads outside the texture and crashes (a full-screen
// quad of a 720 x 1280 picture drawn as other than a plain rectangle is enough). So:
// - an axis-aligned quad of one colour with an axis-aligned texture mapping becomes a rectangle
//   copy, which is also the renderer's fastest path;
// - other triangles larger than the rasteriser can take are split at the midpoint of their
//   longest side (attributes interpolated, so the picture is the same) until they fit;
// - plain triangles of one colour become runs of one-pixel-high rectangles (the pixels whose
//   centres they cover), which the renderer fills many times faster than it rasterises them,
//   the rows of neighbouring triangles joined where they meet;
// - where the caller can draw them itself, textured triangles of one colour become such rows
//   with the triangle's texture mapping (a turned sprite);
// - triangles wholly outside the target are dropped.
// The draw order of the input is kept.
#include <span>
#include <vector>

#include "backends/sdl/software/software_blend.h"
#include "platform/render_device.h"

namespace backends::sdl {

struct QuadRect {
  float x = 0, y = 0, width = 0, height = 0;  // target pixels
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;       // texture coordinates at (x, y) and the far corner
  platform::Vertex colour;                    // the quad's one colour (position unused)
};

// One row of pixels: from x `width` pixels to the right, on row y.
using Span = PixelRow;

class SoftwareGeometry {
 public:
  struct Step {
    bool isRect = false;
    bool isSpans = false;
    bool isMapped = false;  // spans textured through `map`
    QuadRect rect;          // isRect; isSpans, isMapped: rect.colour is the colour of the spans
    TexelMap map;
    size_t firstSpan = 0;  // isSpans: a run in `spans`
    size_t spanCount = 0;
    size_t firstIndex = 0;  // !isRect: a run of triangles in `indices`
    size_t indexCount = 0;
  };
  std::vector<Step> steps;
  std::vector<platform::Vertex> vertices;
  std::vector<int> indices;
  std::vector<Span> spans;

  // textureSize 0 x 0: plain colour. Indices out of range, and a last partial triangle, are
  // ignored. mapTextures: textured triangles of one colour become mapped spans.
  void Build(std::span<const platform::Vertex> vertices, std::span<const int> indices,
             platform::TextureSize textureSize, platform::TextureSize targetSize,
             bool mapTextures = false);

 private:
  // For each target row, the index of the last span put on it (of this run of one colour when
  // it lies in the run and on that row).
  std::vector<size_t> rowLast_;
};

// Whether the triangles t0 and t1 (three indices each) exactly cover an axis-aligned rectangle,
// with one colour and (if textured) a texture mapping along the axes; if so, that rectangle.
bool AsRectangle(std::span<const platform::Vertex> vertices, const int* t0, const int* t1,
                 bool textured, QuadRect& rect);

// Whether the software rasteriser can take the triangle as it is.
bool FitsSoftwareRasteriser(const platform::Vertex& a, const platform::Vertex& b,
                            const platform::Vertex& c, platform::TextureSize textureSize);

}  // namespace backends::sdl
