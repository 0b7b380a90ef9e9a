/*
 * Answers rendering calls from bookkeeping alone, so a test can check afterwards what was asked
 * for. LoadImage, RenderText and CreateTexture get numbered textures from Make, which keeps just a
 * size for each. SetTarget and SetClip hold state that is stamped on the draws that follow, so
 * they must come before the draw they are meant for. The DrawsOf queries then match recorded draws
 * to a file or text through texture ids.
 */
#include "backends/headless/render/recording_render_device.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace backends::headless {

using platform::Texture;
using platform::TextureSize;

// Starts from the first vertex, not from zero, so a shape away from the origin is not stretched to
// reach it: corners (10, 20) and (40, 60) give x 10, y 20, width 30, height 40. A draw without
// vertices gives an empty rectangle.
engine::Rect RecordedDraw::bounds() const {
  if (vertices.empty()) return {};
  float x0 = vertices[0].x, y0 = vertices[0].y, x1 = x0, y1 = y0;
  for (const auto& v : vertices) {
    x0 = std::min(x0, v.x);
    y0 = std::min(y0, v.y);
    x1 = std::max(x1, v.x);
    y1 = std::max(y1, v.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

float RecordedDraw::alpha() const {
  float a = 0;
  for (const auto& v : vertices) a = std::max(a, v.a);
  return a;
}

engine::Color RecordedDraw::color() const {
  if (vertices.empty()) return {};
  return {vertices[0].r, vertices[0].g, vertices[0].b, vertices[0].a};
}

RecordingRenderDevice::RecordingRenderDevice(int width, int height)
    : width_(width), height_(height) {}

void RecordingRenderDevice::SetOutputSize(int width, int height) {
  width_ = width;
  height_ = height;
}

void RecordingRenderDevice::SetImageSize(const std::string& file, int width, int height) {
  imageSizes_[file] = {width, height};
}

void RecordingRenderDevice::SetMissing(const std::string& file) { missing_.insert(file); }

// Textures, caches, set sizes, target, clip and last clear colours stay, so a test can drop the
// records of one frame and go on with the next.
void RecordingRenderDevice::ClearRecords() {
  loads.clear();
  texts.clear();
  draws.clear();
  clears.clear();
  pngsWritten.clear();
  presents = 0;
}

// The pointers lead into draws, so they hold only until the next DrawTriangles or ClearRecords.
std::vector<const RecordedDraw*> RecordingRenderDevice::DrawsOf(Texture texture) const {
  std::vector<const RecordedDraw*> out;
  for (const auto& d : draws)
    if (d.texture == texture) out.push_back(&d);
  return out;
}

// Ids come from the recorded loads, so one file loaded at several sizes matches through each of
// its textures. A draw made after ClearRecords is found only if the file was requested again
// since, even when its texture is still cached.
std::vector<const RecordedDraw*> RecordingRenderDevice::DrawsOfFile(const std::string& file) const {
  std::set<uint32_t> ids;
  for (const auto& l : loads)
    if (l.file == file && l.texture) ids.insert(l.texture.id);
  std::vector<const RecordedDraw*> out;
  for (const auto& d : draws)
    if (ids.count(d.texture.id)) out.push_back(&d);
  return out;
}

std::vector<const RecordedDraw*> RecordingRenderDevice::DrawsOfText(const std::string& text) const {
  std::set<uint32_t> ids;
  for (const auto& t : texts)
    if (t.text == text && t.texture) ids.insert(t.texture.id);
  std::vector<const RecordedDraw*> out;
  for (const auto& d : draws)
    if (ids.count(d.texture.id)) out.push_back(&d);
  return out;
}

// Ids count up from 1 and a destroyed texture's id is not handed out again, so old records cannot
// match a newer texture.
Texture RecordingRenderDevice::Make(int width, int height) {
  Texture t{nextId_++};
  sizes_[t.id] = {width, height};
  return t;
}

TextureSize RecordingRenderDevice::OutputSize() const {
  if (target_) return SizeOf(target_);
  return {width_, height_};
}

// A file marked missing has an empty size even if SetImageSize gave it one.
TextureSize RecordingRenderDevice::ImageSize(const std::string& file) {
  if (missing_.count(file)) return {};
  auto it = imageSizes_.find(file);
  return it != imageSizes_.end() ? it->second : TextureSize{100, 100};
}

Texture RecordingRenderDevice::LoadImage(const std::string& file, int widthPx, int heightPx) {
  Texture t;
  if (missing_.count(file)) {
    platform::Log::Error("Picture could not be read: " + file);
  } else {
    // The requested size is part of the key: one file at 64 x 64 and at 128 x 128 makes two
    // textures, while a repeated request returns the first.
    auto key = std::make_tuple(file, widthPx, heightPx);
    auto it = imageCache_.find(key);
    if (it != imageCache_.end()) {
      t = it->second;
    } else {
      TextureSize size =
          widthPx > 0 && heightPx > 0 ? TextureSize{widthPx, heightPx} : ImageSize(file);
      t = imageCache_[key] = Make(size.width, size.height);
      if (opaqueFiles_.count(file)) opaque_.insert(t.id);
    }
  }
  // Failed and cached requests are recorded too, the failed ones with an empty texture.
  loads.push_back({file, widthPx, heightPx, t});
  return t;
}

void RecordingRenderDevice::PrepareImage(const std::string& file, int widthPx, int heightPx) {
  LoadImage(file, widthPx, heightPx);
  // Relies on LoadImage adding its record last on every path.
  loads.back().prepared = true;
}

Texture RecordingRenderDevice::RenderText(const std::string& utf8, const std::string& fontFile,
                                          int pixelSize, int wrapWidthPx) {
  Texture t;
  auto key = std::make_tuple(utf8, fontFile, pixelSize, wrapWidthPx);
  if (auto it = textCache_.find(key); it != textCache_.end()) {
    t = it->second;
  } else if (!utf8.empty() && pixelSize > 0) {
    // Code points: bytes that do not continue a UTF-8 sequence.
    int chars = static_cast<int>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    float advance = 0.5f * pixelSize;
    int perLine = chars;
    // At least one character per line, so a wrap width narrower than a character does not make the
    // divisor below zero.
    if (wrapWidthPx > 0) perLine = std::max(1, static_cast<int>(wrapWidthPx / advance));
    // Rounds up: 11 characters at pixel size 20 wrapped at 60 advance 10 each, fit 6 to a line and
    // take (11 + 5) / 6 = 2 lines, making a texture of 60 x 50.
    int lines = (chars + perLine - 1) / perLine;
    int width = static_cast<int>(std::ceil(std::min(chars, perLine) * advance));
    int height = static_cast<int>(std::ceil(lines * 1.25f * pixelSize));
    t = textCache_[key] = Make(width, height);
  }
  texts.push_back({utf8, fontFile, pixelSize, wrapWidthPx, t});
  return t;
}

TextureSize RecordingRenderDevice::SizeOf(Texture texture) const {
  auto it = sizes_.find(texture.id);
  return it != sizes_.end() ? it->second : TextureSize{};
}

Texture RecordingRenderDevice::CreateTexture(platform::TextureKind, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  return Make(width, height);
}

bool RecordingRenderDevice::UpdateTexture(Texture texture, const uint8_t* rgba, int) {
  return texture && sizes_.count(texture.id) && rgba;
}

bool RecordingRenderDevice::UpdateTextureYuv(Texture texture, const uint8_t* y, int,
                                             const uint8_t* u, int, const uint8_t* v, int) {
  return texture && sizes_.count(texture.id) && y && u && v;
}

void RecordingRenderDevice::DestroyTexture(Texture texture) {
  sizes_.erase(texture.id);
  destroyed_.insert(texture.id);
  // Without dropping the cache entries, the next request for the same picture or text would return
  // the destroyed texture.
  std::erase_if(imageCache_, [&](const auto& e) { return e.second == texture; });
  std::erase_if(textCache_, [&](const auto& e) { return e.second == texture; });
}

void RecordingRenderDevice::SetTarget(Texture target) { target_ = target; }

void RecordingRenderDevice::Clear(float r, float g, float b, float a) {
  clears.push_back({target_, {r, g, b, a}});
  // Kept per target and apart from the clears record, so ReadPixels still knows the colour after
  // ClearRecords.
  lastClear_[target_.id] = {r, g, b, a};
}

void RecordingRenderDevice::SetClip(const platform::ClipRect* clip) {
  clip_ = clip ? std::optional<platform::ClipRect>(*clip) : std::nullopt;
}

void RecordingRenderDevice::DrawTriangles(Texture texture,
                                          std::span<const platform::Vertex> vertices,
                                          std::span<const int> indices) {
  // Copies the vertices and indices, so the caller may reuse its buffers after the call.
  draws.push_back({texture,
                   target_,
                   {vertices.begin(), vertices.end()},
                   {indices.begin(), indices.end()},
                   clip_});
}

bool RecordingRenderDevice::ReadPixels(std::vector<uint8_t>& rgb, int& width, int& height) {
  TextureSize size = OutputSize();
  if (size.width <= 0 || size.height <= 0) return false;
  width = size.width;
  height = size.height;
  // A target that was never cleared reads as black.
  engine::Color c = lastClear_.count(target_.id) ? lastClear_[target_.id] : engine::Color::Black();
  auto byte = [](float v) {
    // Clamps before scaling so out-of-range colours cannot wrap around in a byte; 0.5 becomes
    // 127.5 and rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  rgb.resize(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = byte(c.r);
    rgb[i + 1] = byte(c.g);
    rgb[i + 2] = byte(c.b);
  }
  return true;
}

// Notes the path without creating a file; refused calls leave no record.
bool RecordingRenderDevice::WritePng(const std::string& path, const uint8_t* rgb, int width,
                                     int height) {
  if (!rgb || width <= 0 || height <= 0) return false;
  pngsWritten.push_back(path);
  return true;
}

}  // namespace backends::headless
