#pragma once
// The draws of a frame on the screen, kept until the frame is shown so that what a later draw
// hides entirely is never drawn: a clear, or an opaque rectangle over the whole screen (a full-
// screen ad over a dialog over a level), drops everything queued before it. For the software
// renderer, where every hidden pixel costs as much as a shown one.
#include <cstdint>
#include <span>
#include <vector>

#include "backends/sdl/software/software_blend.h"
#include "platform/render_device.h"

namespace backends::sdl {

class ScreenDrawQueue {
 public:
  struct Draw {
    bool clear = false;    // a clear to `colour` (of the whole screen, whatever the clip)
    Rgba8 colour;          // clear: its colour
    uint32_t texture = 0;  // 0: plain colour
    PixelRect clip;        // the clip the draw was made with, as given to the device
    bool clipped = false;  // false: none
    size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
  };

  void AddClear(Rgba8 colour);
  // opaqueTexture: every pixel of the texture is opaque (or there is none). clip: nullptr for
  // none.
  void AddDraw(uint32_t texture, bool opaqueTexture, std::span<const platform::Vertex> vertices,
               std::span<const int> indices, const PixelRect* clip, platform::TextureSize screen);

  bool empty() const { return draws_.empty(); }
  size_t size() const { return draws_.size(); }

  // Calls visit(draw, vertices, indices) for each draw in order, then empties the queue.
  template <typename Visit>
  void Drain(Visit&& visit) {
    for (const Draw& d : draws_)
      visit(d, std::span<const platform::Vertex>(vertices_).subspan(d.firstVertex, d.vertexCount),
            std::span<const int>(indices_).subspan(d.firstIndex, d.indexCount));
    Reset();
  }

 private:
  static bool CoversScreen(bool opaqueTexture, bool textured,
                           std::span<const platform::Vertex> vertices, std::span<const int> indices,
                           const PixelRect* clip, platform::TextureSize screen);
  void Reset();

  std::vector<Draw> draws_;
  std::vector<platform::Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace backends::sdl
