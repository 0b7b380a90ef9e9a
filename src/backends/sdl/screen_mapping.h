#pragma once
// From SDL's event coordinates (origin top-left, y down) to the engine's screen pixels (origin
// lower-left, y up) of the renderer's output, which on a high-DPI display has more pixels than
// the window has points.
#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace backends::sdl {

struct PixelSize {
  int width = 0, height = 0;
};

// Mouse coordinates, in window points.
inline engine::Vec2 WindowPointToScreen(float x, float y, PixelSize window, PixelSize output) {
  float sx = window.width > 0 ? float(output.width) / float(window.width) : 1.0f;
  float sy = window.height > 0 ? float(output.height) / float(window.height) : 1.0f;
  return {x * sx, float(output.height) - y * sy};
}

// Touch coordinates, normalised 0..1 over the window.
inline engine::Vec2 TouchPointToScreen(float nx, float ny, PixelSize output) {
  return {nx * float(output.width), (1.0f - ny) * float(output.height)};
}

// The largest window of the shape (width:height) that fits in the usable area of the display
// with a margin, in the display's own units: the first window, as large on a high-DPI display as
// on any other.
inline PixelSize FitToDisplay(PixelSize usable, PixelSize shape) {
  const float margin = 0.9f;
  float h = usable.height * margin;
  float w = h * float(shape.width) / float(shape.height);
  if (w > usable.width * margin) {
    w = usable.width * margin;
    h = w * float(shape.height) / float(shape.width);
  }
  return {std::max(1, int(w)), std::max(1, int(h))};
}

// The same, never larger than the reference itself: a remembered size on a smaller display.
inline PixelSize FitPortraitWindow(PixelSize usable, PixelSize reference) {
  const float margin = 0.9f;
  float h = std::fmin(float(reference.height), usable.height * margin);
  float w = h * float(reference.width) / float(reference.height);
  if (w > usable.width * margin) {
    w = usable.width * margin;
    h = w * float(reference.height) / float(reference.width);
  }
  return {std::max(1, int(w)), std::max(1, int(h))};
}

}  // namespace backends::sdl
