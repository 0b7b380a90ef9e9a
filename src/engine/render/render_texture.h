#pragma once
// RenderTexture: a render target of the world's render device, owned by this object (made on
// first use, destroyed with it), with pixel read-back.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "platform/render_device.h"

namespace engine {

class World;

class RenderTexture {
 public:
  // depth: bits of a depth buffer a 3D engine would give it; a 2D target has none.
  RenderTexture(World& world, int width, int height, int depth = 0);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depth_; }
  // The device texture, made on first use; empty without a render device.
  platform::Texture texture();

  // Reads the pixels of `area` (pixels, origin lower-left, clipped to the texture) as 24-bit
  // RGB, top row first. False (and a log line) when nothing could be read.
  bool ReadPixels(Rect area, std::vector<uint8_t>& rgb, int& width, int& height);

 private:
  World& world_;
  int width_, height_, depth_;
  platform::Texture texture_;
  platform::RenderDevice* device_ = nullptr;  // the device the texture was made on
};

}  // namespace engine
