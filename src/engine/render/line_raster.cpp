/*
 * Draws a growing line by adding only its new points to a kept render target and copying the
 * covered part onto the view. Draw first compares the key and the points drawn so far with what
 * the target holds, starting over when they no longer match, then appends segments and dots and
 * lets DrawCopy place the result. Release and TakeFrom keep the texture with a single owner,
 * together with the device that created it.
 */
#include "engine/render/line_raster.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool SameAffine(const Affine2& x, const Affine2& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

}  // namespace

// The line's alpha is not compared because it only tints the copy, so a line that fades keeps its
// raster.
bool LineRaster::Key::operator==(const Key& o) const {
  return pass == o.pass && view.center == o.view.center && view.halfHeight == o.view.halfHeight &&
         view.width == o.view.width && view.height == o.view.height &&
         SameAffine(toWorld, o.toWorld) && widthPx == o.widthPx && featherPx == o.featherPx &&
         r == o.r && g == o.g && b == o.b;
}

void LineRaster::Release(const platform::RenderDevice* current) {
  // A handle made by another device is only forgotten, not passed to this one. key_ can keep its
  // old value, since an empty texture_ already makes the next Draw start over.
  if (texture_ && device_ && device_ == current) device_->DestroyTexture(texture_);
  texture_ = {};
  device_ = nullptr;
  drawn_ = 0;
  stale_ = false;
  box_ = {};
}

void LineRaster::TakeFrom(LineRaster& other, const platform::RenderDevice* current) {
  if (&other == this) return;
  Release(current);
  device_ = other.device_;
  texture_ = other.texture_;
  key_ = other.key_;
  drawn_ = other.drawn_;
  stale_ = other.stale_;
  last_ = other.last_;
  box_ = other.box_;
  // Emptied before the Release below, so that the texture now held here is not given back.
  other.texture_ = {};
  other.device_ = nullptr;
  other.Release(nullptr);
}

bool LineRaster::Draw(platform::RenderDevice& device, platform::Texture target, const Key& key,
                      std::span<const Vec3> positions, float alpha, bool drawing) {
  // True tells the caller that there is nothing left to draw, so it needs no fallback.
  if (positions.empty() || !(key.widthPx > 0) || key.view.width <= 0 || key.view.height <= 0)
    return true;
  bool fresh =
      !texture_ || device_ != &device || stale_ || positions.size() < drawn_ || !(key == key_);
  if (fresh) {
    // A texture of the right size on the same device is reused and merely cleared further down.
    if (texture_ && (device_ != &device || key.view.width != key_.view.width ||
                     key.view.height != key_.view.height)) {
      if (device_ == &device) device.DestroyTexture(texture_);
      texture_ = {};
    }
    if (!texture_) {
      texture_ =
          device.CreateTexture(platform::TextureKind::Target, key.view.width, key.view.height);
      if (!texture_) return false;
      device_ = &device;
    }
    key_ = key;
    drawn_ = 0;
    box_ = {};
  }

  // What the points added since the last frame add.
  const float merge = key.widthPx * 1e-3f;
  const float reach = key.widthPx / 2 + key.featherPx;
  const Color colour{key.r, key.g, key.b, 1};
  Vec2 last = last_;
  Box box = box_;
  mesh_.Clear();
  for (size_t i = drawn_; i < positions.size(); ++i) {
    Vec2 p = key.view.WorldToDevice(key.toWorld.Apply(positions[i].xy()));
    if (i > 0) {
      if ((p - last).SqrLength() <= merge * merge) continue;
      AppendSegment(last, p, key.widthPx, key.featherPx, colour, mesh_);
    }
    AppendDot(p, key.widthPx, key.featherPx, colour, mesh_);
    last = p;
    // An empty box first becomes the point itself, or its placeholder corners would enter the min
    // and max. With a reach of 5, a first point at (100, 50) gives 95..105 by 45..55.
    if (box.x0 > box.x1) box = {p.x, p.y, p.x, p.y};
    box = {std::min(box.x0, p.x - reach), std::min(box.y0, p.y - reach),
           std::max(box.x1, p.x + reach), std::max(box.y1, p.y + reach)};
  }
  if (fresh || !mesh_.indices.empty()) {
    device.SetTarget(texture_);
    if (fresh) device.Clear(key.r, key.g, key.b, 0);
    if (!mesh_.indices.empty()) device.DrawTriangles({}, mesh_.vertices, mesh_.indices);
    device.SetTarget(target);
  }
  // A frame that is only signed leaves the raster as it was; it is drawn for real next.
  if (drawing) {
    drawn_ = positions.size();
    last_ = last;
    box_ = box;
    stale_ = false;
  } else if (fresh) {
    stale_ = true;
  }
  DrawCopy(device, box, alpha);
  return true;
}

// The raster's covered pixels, texel for pixel.
void LineRaster::DrawCopy(platform::RenderDevice& device, const Box& box, float alpha) const {
  if (box.x0 > box.x1 || alpha <= 0) return;
  const float w = float(key_.view.width), h = float(key_.view.height);
  // Rounded outwards to whole pixels, then cut to the view: 95.3..105.2 becomes 95..106.
  float x0 = std::clamp(std::floor(box.x0), 0.0f, w), x1 = std::clamp(std::ceil(box.x1), 0.0f, w);
  float y0 = std::clamp(std::floor(box.y0), 0.0f, h), y1 = std::clamp(std::ceil(box.y1), 0.0f, h);
  if (x0 >= x1 || y0 >= y1) return;
  const platform::Vertex v[4] = {{x0, y0, 1, 1, 1, alpha, x0 / w, y0 / h},
                                 {x1, y0, 1, 1, 1, alpha, x1 / w, y0 / h},
                                 {x1, y1, 1, 1, 1, alpha, x1 / w, y1 / h},
                                 {x0, y1, 1, 1, 1, alpha, x0 / w, y1 / h}};
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  device.DrawTriangles(texture_, v, kIndices);
}

}  // namespace engine
