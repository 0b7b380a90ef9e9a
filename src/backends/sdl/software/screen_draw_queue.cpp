/*
 * Records draws as ranges into shared vertex and index arrays, which Drain replays in order and
 * then empties. The spans passed in are copied, so they need not outlive the call. A clear or a
 * draw that passes CoversScreen empties the arrays before it is added, so it becomes the first
 * entry.
 */
#include "backends/sdl/software/screen_draw_queue.h"

#include "backends/sdl/software/software_geometry.h"

namespace backends::sdl {

void ScreenDrawQueue::Reset() {
  draws_.clear();
  vertices_.clear();
  indices_.clear();
}

void ScreenDrawQueue::AddClear(Rgba8 colour) {
  Reset();  // every pixel is set, whatever was drawn
  Draw d;
  d.clear = true;
  d.colour = colour;
  draws_.push_back(d);
}

void ScreenDrawQueue::AddDraw(uint32_t texture, bool opaqueTexture,
                              std::span<const platform::Vertex> vertices,
                              std::span<const int> indices, const PixelRect* clip,
                              platform::TextureSize screen) {
  // Comes before the ranges are taken: after a Reset they start at 0.
  if (CoversScreen(opaqueTexture, texture != 0, vertices, indices, clip, screen)) Reset();
  Draw d;
  d.texture = texture;
  if (clip) {
    d.clip = *clip;
    d.clipped = true;
  }
  // Indices stay relative to the draw's own vertices: after a draw of 4 vertices and 6 indices,
  // the next starts at 4 and 6 but still counts its vertices from 0.
  d.firstVertex = vertices_.size();
  d.vertexCount = vertices.size();
  d.firstIndex = indices_.size();
  d.indexCount = indices.size();
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.insert(indices_.end(), indices.begin(), indices.end());
  draws_.push_back(d);
}

// One opaque rectangle, unclipped, over every pixel of the screen, its texture (if any) mapped
// from inside the picture so that none of the rectangle is left out.
bool ScreenDrawQueue::CoversScreen(bool opaqueTexture, bool textured,
                                   std::span<const platform::Vertex> vertices,
                                   std::span<const int> indices, const PixelRect* clip,
                                   platform::TextureSize screen) {
  if (!opaqueTexture || indices.size() != 6 || screen.width <= 0 || screen.height <= 0)
    return false;
  // A clip containing the whole screen hides nothing and passes; 64-bit sums keep large clips from
  // overflowing.
  if (clip && (clip->x > 0 || clip->y > 0 || int64_t(clip->x) + clip->w < screen.width ||
               int64_t(clip->y) + clip->h < screen.height))
    return false;
  QuadRect q;
  if (!AsRectangle(vertices, indices.data(), indices.data() + 3, textured, q)) return false;
  auto inside = [](float t) { return t >= 0 && t <= 1; };
  if (textured && !(inside(q.u0) && inside(q.u1) && inside(q.v0) && inside(q.v1))) return false;
  // A fading colour would let earlier draws show through. Overhang is fine: x -5 with width 810
  // reaches 805, covering 800.
  return q.colour.a >= 1 && q.x <= 0 && q.y <= 0 && q.x + q.width >= float(screen.width) &&
         q.y + q.height >= float(screen.height);
}

}  // namespace backends::sdl
