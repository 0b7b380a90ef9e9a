#pragma once
// RayBurst: a sunburst drawn as triangles, wedges of light from the centre of its rectangle out
// to the largest circle inside it, with a radial gradient (centre, middle and rim colours, tinted
// by the graphic's colour) in bands of one colour each, which software renderers fill fast. As
// geometry it costs the same at any size and rotation, where a turning picture of it would be
// resampled over its whole area every frame.
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "platform/render_device.h"

namespace engine {

class RayBurst : public Graphic {
 public:
  int rays = 18;
  float fill = 0.5f;  // the share of each ray's sector that is lit, 0..1
  Color centre{1, 1, 1, 1};
  Color middle{1, 1, 1, 0.5f};
  float middleAt = 0.5f;  // where between the centre (0) and the rim (1) `middle` is reached
  Color rim{1, 1, 1, 0};
  int bands = 24;  // steps of the gradient from the centre to the rim

  // The triangles in the element's local space (`rect` of its layout), tinted by `tint`.
  void Build(Rect rect, Color tint, std::vector<platform::Vertex>& vertices,
             std::vector<int>& indices) const;
};

}  // namespace engine
