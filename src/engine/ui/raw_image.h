#pragma once
// RawImage: a device texture (a video frame, a captured picture, a render target) stretched over
// the element's rectangle; uvRect picks the part of the texture shown.
#include "engine/ui/graphic.h"
#include "platform/render_device.h"

namespace engine {

class RawImage : public Graphic {
 public:
  platform::Texture texture;  // empty: nothing is drawn
  Rect uvRect{0, 0, 1, 1};    // texture coordinates, origin top-left
};

}  // namespace engine
