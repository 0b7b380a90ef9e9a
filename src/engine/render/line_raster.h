#pragma once
// LineRaster: the part of a line drawn so far, kept rasterised in a render target of the view's
// size, so that a frame draws only the points added since into it and then one copy of where it
// is drawn onto the view: a stroke that grows by a point a frame costs the same each frame
// however long it is.
//
// Each point adds the segment that reaches it and a round dot over it, which together cover the
// line with its round joins and caps. They are drawn in the line's colour at full alpha onto the
// target cleared to that colour at alpha 0: blending one colour over itself leaves it as it is
// and adds up the coverage, so the target holds the colour with the line's coverage as alpha,
// and the copy, tinted with the line's alpha, blends as drawing the triangles there would (and
// evenly where they overlap, where a faded line drawn directly would show darker joins).
#include <cstddef>
#include <span>

#include "engine/core/math.h"
#include "engine/render/line_mesh.h"
#include "engine/render/view.h"
#include "platform/render_device.h"

namespace engine {

class LineRaster {
 public:
  // Lines with fewer points are drawn as triangles every frame: up to about a hundred points
  // that costs under half a millisecond on the software renderer, less than a raster's memory
  // (a screen's worth) is worth.
  static constexpr size_t kFromPoints = 128;

  // What the pixels depend on besides the points: a change draws everything again.
  struct Key {
    const void* pass = nullptr;  // the camera (or none) whose view it is drawn for
    View view;
    Affine2 toWorld;  // the points' transform (identity in world space)
    float widthPx = 0, featherPx = 0;
    float r = 0, g = 0, b = 0;
    bool operator==(const Key& o) const;
  };

  LineRaster() = default;
  LineRaster(const LineRaster&) = delete;
  LineRaster& operator=(const LineRaster&) = delete;

  // The points from `index` on changed or went: it is drawn anew.
  void Invalidate(size_t index) {
    if (index < drawn_) stale_ = true;
  }
  // Gives the target back to its device (the line is empty or gone), if that is still the
  // world's (`current`); a device gone since has freed it.
  void Release(const platform::RenderDevice* current);
  // Takes over what `other` has drawn (a line that takes another's points), `other` left empty.
  void TakeFrom(LineRaster& other, const platform::RenderDevice* current);

  // Whether it holds a raster, and for what.
  bool held() const { return bool(texture_); }
  const Key& key() const { return key_; }

  // Draws `positions` onto the device's current target `target` (empty: the screen) with
  // `alpha`, adding what is new to the raster first. False when it cannot (no render target):
  // the caller draws the line itself. `drawing`: the device really draws (a frame that is only
  // signed keeps nothing).
  bool Draw(platform::RenderDevice& device, platform::Texture target, const Key& key,
            std::span<const Vec3> positions, float alpha, bool drawing);

 private:
  struct Box {  // device pixels covered, x0 > x1 when none
    float x0 = 1, y0 = 1, x1 = 0, y1 = 0;
  };
  void DrawCopy(platform::RenderDevice& device, const Box& box, float alpha) const;

  platform::RenderDevice* device_ = nullptr;
  platform::Texture texture_;
  Key key_;
  size_t drawn_ = 0;    // points drawn into the texture
  bool stale_ = false;  // a drawn point changed
  Vec2 last_;           // the last point drawn, device pixels
  Box box_;
  TriangleMesh mesh_;
};

}  // namespace engine
