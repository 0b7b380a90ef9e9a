/*
 * Keeps one target texture on the world's current render device and copies parts of it back to
 * memory. The texture is made when first asked for and made again if the world has since changed
 * to another device; reading pixels goes through the same path, so it may create the texture too.
 */
#include "engine/render/render_texture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_context.h"

namespace engine {

// Negative sizes become 0, which texture() treats as nothing to make.
RenderTexture::RenderTexture(World& world, int width, int height, int depth)
    : world_(world), width_(std::max(width, 0)), height_(std::max(height, 0)), depth_(depth) {}

RenderTexture::~RenderTexture() {
  // The device may have been replaced or removed since; only its own texture is destroyed.
  auto* context = world_.FindService<RenderContext>();
  if (texture_ && device_ && context && context->device == device_)
    device_->DestroyTexture(texture_);
}

platform::Texture RenderTexture::texture() {
  platform::RenderDevice* device = world_.Service<RenderContext>().device;
  if (texture_ && device == device_) return texture_;
  // The old handle belongs to another device, so it is dropped without a destroy call. After a
  // failed creation it stays empty, and the next call tries again.
  texture_ = {};
  device_ = device;
  if (!device || width_ <= 0 || height_ <= 0) return {};
  texture_ = device->CreateTexture(platform::TextureKind::Target, width_, height_);
  if (!texture_)
    Log::Error("Render texture could not be made: " + std::to_string(width_) + "x" +
               std::to_string(height_));
  return texture_;
}

bool RenderTexture::ReadPixels(Rect area, std::vector<uint8_t>& rgb, int& width, int& height) {
  platform::Texture target = texture();
  if (!target) {
    Log::Error("Render texture pixels could not be read: no texture");
    return false;
  }
  std::vector<uint8_t> all;
  int w = 0, h = 0;
  device_->SetTarget(target);
  bool ok = device_->ReadPixels(all, w, h);
  // The default target is put back before the result is checked, so a failed read does not leave
  // this one set.
  device_->SetTarget({});
  if (!ok || w <= 0 || h <= 0 || all.size() < static_cast<size_t>(w) * h * 3) {
    Log::Error("Render texture pixels could not be read");
    return false;
  }
  // area is measured from the lower-left corner; the rows come top first.
  int x0 = std::clamp(static_cast<int>(std::floor(area.x)), 0, w);
  int y0 = std::clamp(static_cast<int>(std::floor(area.y)), 0, h);
  int x1 = std::clamp(x0 + static_cast<int>(std::floor(area.width)), 0, w);
  int y1 = std::clamp(y0 + static_cast<int>(std::floor(area.height)), 0, h);
  width = x1 - x0;
  height = y1 - y0;
  if (width <= 0 || height <= 0) {
    Log::Error("Render texture pixels could not be read: empty area");
    return false;
  }
  rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int row = 0; row < height; ++row) {
    // With h = 100 and y from 10 to 30, the 20 rows copied are 70 to 89 counted from the top.
    int sourceRow = h - y1 + row;
    std::copy_n(&all[(static_cast<size_t>(sourceRow) * w + x0) * 3], static_cast<size_t>(width) * 3,
                &rgb[static_cast<size_t>(row) * width * 3]);
  }
  return true;
}

}  // namespace engine
