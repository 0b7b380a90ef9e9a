/*
 * Keeps a video's picture in a texture the renderer can show, and hands such textures out by
 * resource path. Draw uploads each frame to a streaming texture, as RGBA or as YUV planes, then
 * either shows that texture directly or draws it as a quad into the render target. showsStream_
 * carries that choice to texture(), and Clear resets it. The streaming texture belongs to the
 * device that made it, so it is shown, updated or destroyed only while that device is the current
 * one.
 */
#include "engine/video/video_texture.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/render/render_context.h"

namespace engine {
namespace {

constexpr int kMaxSide = 4096;

// Checked before the upload, which gets bare pointers and pitches: each plane must hold pitch
// times rows bytes. Since the width is tested as positive first, a pitch that passes is positive
// too and the cast to size_t cannot wrap.
bool PlanesHold(const platform::VideoFrame& f) {
  auto holds = [](const std::vector<uint8_t>& plane, int pitch, int width, int rows) {
    return pitch >= width && plane.size() >= static_cast<size_t>(pitch) * rows;
  };
  // Chroma planes have half the size, rounded up so that an odd last column or row keeps its
  // sample: a 5 x 3 frame needs 3 x 2.
  int cw = (f.width + 1) / 2, ch = (f.height + 1) / 2;
  return f.width > 0 && f.height > 0 && holds(f.y, f.yPitch, f.width, f.height) &&
         holds(f.u, f.uPitch, cw, ch) && holds(f.v, f.vPitch, cw, ch);
}

}  // namespace

VideoTexture::VideoTexture(World& world, int width, int height, Color background)
    : world_(world), target_(world, width, height), background_(background) {}

VideoTexture::~VideoTexture() {
  auto* context = world_.FindService<RenderContext>();
  // If the context is gone or has another device by now, the handle means nothing to it and is
  // left alone.
  if (stream_ && streamDevice_ && context && context->device == streamDevice_)
    streamDevice_->DestroyTexture(stream_);
}

platform::Texture VideoTexture::texture() {
  // Must come before the test of showsStream_: a newly made target is cleared here, and Clear
  // switches the flag off.
  platform::Texture target = RenderTarget();
  if (showsStream_ && stream_ && streamDevice_ == world_.Service<RenderContext>().device)
    return stream_;
  return target;
}

platform::Texture VideoTexture::RenderTarget() {
  platform::Texture target = target_.texture();
  // Compared by handle, so a target that has been made anew is filled again, while an unchanged
  // one keeps its picture.
  if (target && !(target == cleared_)) {
    cleared_ = target;
    Clear();
  }
  return target;
}

void VideoTexture::Clear() {
  platform::RenderDevice* device = world_.Service<RenderContext>().device;
  platform::Texture target = target_.texture();
  if (!device || !target) return;
  device->SetTarget(target);
  device->Clear(background_.r, background_.g, background_.b, background_.a);
  device->SetTarget({});
  // The streaming texture still holds the old picture; without this, texture() would go on showing
  // it instead of the background.
  showsStream_ = false;
}

// The smaller of the two ratios keeps the whole picture inside. In a 216 x 384 texture, a 640 x
// 480 video gets min(0.3375, 0.8), so 216 x 162. A side that would round to 0 becomes 1, and a
// video size that is not positive gives an empty size.
platform::TextureSize VideoTexture::FittedSize(int videoWidth, int videoHeight) const {
  if (videoWidth <= 0 || videoHeight <= 0) return {};
  float scale = std::min(static_cast<float>(width()) / videoWidth,
                         static_cast<float>(height()) / videoHeight);
  return {std::max(1, static_cast<int>(std::lround(videoWidth * scale))),
          std::max(1, static_cast<int>(std::lround(videoHeight * scale)))};
}

bool VideoTexture::Draw(const platform::VideoFrame& frame) {
  platform::RenderDevice* device = world_.Service<RenderContext>().device;
  platform::Texture target = RenderTarget();
  if (!device || !target || !PlanesHold(frame)) return false;
  // Converted on the decoding thread at the size it is shown: copied in as it is.
  platform::TextureSize fitted = FittedSize(frame.width, frame.height);
  // RGBA counts only at exactly the fitted size with tightly packed rows of 4 bytes a pixel;
  // otherwise the YUV planes are used at the video's own size.
  bool rgba = frame.rgbaWidth == fitted.width && frame.rgbaHeight == fitted.height &&
              frame.rgba.size() == static_cast<size_t>(fitted.width) * fitted.height * 4;
  platform::TextureSize size = rgba ? fitted : platform::TextureSize{frame.width, frame.height};
  // The texture is kept from frame to frame and made anew only when the device, the pixel format
  // or the size changes. If making it fails, stream_ stays empty and the next frame tries again.
  if (!stream_ || streamDevice_ != device || streamRgba_ != rgba ||
      streamSize_.width != size.width || streamSize_.height != size.height) {
    if (stream_ && streamDevice_ == device) device->DestroyTexture(stream_);
    stream_ = device->CreateTexture(platform::TextureKind::Streaming, size.width, size.height);
    streamDevice_ = device;
    streamSize_ = size;
    streamRgba_ = rgba;
    if (!stream_) return false;
  }
  bool updated =
      rgba ? device->UpdateTexture(stream_, frame.rgba.data(), fitted.width * 4)
           : device->UpdateTextureYuv(stream_, frame.y.data(), frame.yPitch, frame.u.data(),
                                      frame.uPitch, frame.v.data(), frame.vPitch);
  if (!updated) return false;
  // A picture as large as the texture is shown from the streaming texture, not copied.
  showsStream_ = rgba && fitted.width == width() && fitted.height == height();
  if (showsStream_) return true;

  // Fitted inside, centred; the rest of the texture shows the background.
  float w = static_cast<float>(width()), h = static_cast<float>(height());
  float scale = std::min(w / frame.width, h / frame.height);
  float dw = frame.width * scale, dh = frame.height * scale;
  // The RGBA picture already has whole-pixel sides, so the quad takes exactly those and the
  // picture is not resampled by a fraction of a pixel.
  if (rgba) {
    dw = static_cast<float>(fitted.width);
    dh = static_cast<float>(fitted.height);
  }
  // The corner is rounded to a whole pixel: a 216 x 162 picture in a 216 x 384 texture runs from y
  // 111 to 273.
  float x0 = std::round((w - dw) / 2), y0 = std::round((h - dh) / 2), x1 = x0 + dw, y1 = y0 + dh;
  const platform::Vertex quad[4] = {{x0, y0, 1, 1, 1, 1, 0, 0},
                                    {x1, y0, 1, 1, 1, 1, 1, 0},
                                    {x1, y1, 1, 1, 1, 1, 1, 1},
                                    {x0, y1, 1, 1, 1, 1, 0, 1}};
  // Two triangles that share the diagonal from corner 0 to corner 2.
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  device->SetTarget(target);
  // A video's pictures are opaque: one that fills the texture leaves no background to show.
  bool fills = x0 <= 0 && y0 <= 0 && x1 >= w && y1 >= h;
  if (!fills) device->Clear(background_.r, background_.g, background_.b, background_.a);
  device->DrawTriangles(stream_, quad, kIndices);
  device->SetTarget({});
  return true;
}

std::shared_ptr<VideoTexture> VideoTextures::Get(std::string_view resourcePath) {
  // An entry whose texture has died fails to lock, and the asset is then loaded again.
  if (auto it = live_.find(resourcePath); it != live_.end())
    if (auto texture = it->second.lock()) return texture;
  auto fail = [&](const std::string& why) {
    Log::Error("Render texture could not be loaded: " + std::string(resourcePath) + ": " + why);
    return nullptr;
  };
  std::string file = world_.Service<Assets>().FindFile(resourcePath, {".json"});
  if (file.empty()) return fail("no file");
  std::ifstream in(file);
  // With exceptions switched off, bad input gives a discarded value; a file that did not open ends
  // up here too.
  auto document = nlohmann::json::parse(in, nullptr, false);
  if (document.is_discarded()) return fail("malformed JSON");
  auto fields = document.is_object() ? document.find("renderTexture") : document.end();
  if (!document.is_object() || fields == document.end() || !fields->is_object())
    return fail("no \"renderTexture\" object");
  // A side that is absent or not an integer, such as 216.5, reads as 0 and so fails the range
  // check below.
  auto side = [&](const char* key) {
    auto it = fields->find(key);
    return it != fields->end() && it->is_number_integer() ? it->get<int>() : 0;
  };
  int width = side("width"), height = side("height");
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
    return fail("\"width\" and \"height\" must be whole numbers from 1 to 4096");
  Color background = Color::Black();
  if (auto it = fields->find("background"); it != fields->end()) {
    if (!it->is_string() || !Color::FromHex(it->get<std::string>().c_str(), background))
      return fail("\"background\" must be \"#rrggbb\" or \"#rrggbbaa\"");
  }
  auto texture = std::make_shared<VideoTexture>(world_, width, height, background);
  // Replaces the dead entry an earlier texture may have left under this path; a plain insert would
  // keep the dead one.
  live_.insert_or_assign(std::string(resourcePath), texture);
  return texture;
}

}  // namespace engine
