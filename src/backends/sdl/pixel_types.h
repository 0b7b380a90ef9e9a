#pragma once
// Plain pixel values the SDL devices share: a rectangle of pixels and an 8-bit colour.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace backends::sdl {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Rgba8 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

// A colour channel of 0..1 as a byte.
inline uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace backends::sdl
