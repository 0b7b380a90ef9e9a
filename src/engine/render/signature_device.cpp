/*
 * Puts a recorder between the renderer and a real device: between BeginFrame and EndFrame each
 * target, clip, clear and triangle call becomes one hashed record in calls_, and EndFrame folds
 * the records still visible into one number. A clear or an opaque quad marks the earlier draws it
 * covers as hidden, so what moves beneath it does not change the number. Work that alters texture
 * contents raises contentVersion_, which the next BeginFrame signs. While probing, the four
 * drawing calls stop here instead of reaching the device.
 */
#include "engine/render/signature_device.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
constexpr uint64_t kOffset = 1469598103934665603ull;
constexpr uint64_t kPrime = 1099511628211ull;

// FNV-1a over 8-byte words: fast enough to sign every vertex of a frame.
uint64_t Hash(uint64_t h, const void* data, size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t word;
    // Copied rather than read through a cast pointer, as `data` need not be aligned for a
    // uint64_t.
    std::memcpy(&word, p + i, 8);
    h = (h ^ word) * kPrime;
  }
  // The rest that fills no whole word goes in byte by byte: 12 bytes make one word and four single
  // steps.
  for (; i < bytes; ++i) h = (h ^ p[i]) * kPrime;
  return h;
}
}  // namespace

// The first record holds what no drawing call shows: the content version and the output size. A
// video picture updated under an unchanged texture id, or a resized window, therefore changes the
// signature even when every call repeats.
void SignatureDevice::BeginFrame(bool probing) {
  probing_ = probing;
  inFrame_ = true;
  calls_.clear();
  target_ = 0;
  clipped_ = false;
  Call& start = Begin(0);
  Sign(start, contentVersion_);
  platform::TextureSize size = device_.OutputSize();
  // Width in the upper half, height in the lower. The cast to 32 bits keeps a negative height from
  // spreading its sign over the width.
  Sign(start, (static_cast<uint64_t>(size.width) << 32) | static_cast<uint32_t>(size.height));
}

// Hashes the hashes in call order, so the same draws in another order sign differently. Only draws
// are ever marked hidden; targets, clips and clears always count.
uint64_t SignatureDevice::EndFrame() {
  probing_ = false;
  inFrame_ = false;
  uint64_t h = kOffset;
  for (const Call& call : calls_)
    if (!call.hidden) h = Hash(h, &call.hash, sizeof call.hash);
  return h;
}

// The reference points into calls_ and holds only until the next Begin, which may move the
// vector's elements.
SignatureDevice::Call& SignatureDevice::Begin(uint64_t kind) {
  // Calls between frames (drawing into a texture) are counted by contentVersion_ instead.
  if (!inFrame_) {
    outside_ = {};
    return outside_;
  }
  Call& call = calls_.emplace_back();
  // The kind goes in first, so calls of different kinds with equal arguments do not sign alike.
  call.hash = Hash(kOffset, &kind, sizeof kind);
  call.target = target_;
  return call;
}

void SignatureDevice::Sign(Call& call, const void* data, size_t bytes) {
  call.hash = Hash(call.hash, data, bytes);
}

// A draw must lie wholly inside to be hidden: under a cover of 0 to 100, one spanning 10 to 40
// goes, one spanning 90 to 110 stays. Draws into other targets are untouched.
void SignatureDevice::Hide(float x0, float y0, float x1, float y1) {
  for (Call& call : calls_)
    if (call.draw && !call.hidden && call.target == target_ && call.x0 >= x0 && call.y0 >= y0 &&
        call.x1 <= x1 && call.y1 <= y1)
      call.hidden = true;
}

bool SignatureDevice::OpaqueCover(platform::Texture texture,
                                  std::span<const platform::Vertex> vertices,
                                  std::span<const int> indices, float& x0, float& y0, float& x1,
                                  float& y1) const {
  // An axis-aligned quad drawn at full alpha, its texture (if any) mapped along the axes.
  if (vertices.size() != 4 || indices.size() != 6) return false;
  // The corners run round the quad, so a and c are opposite and their coordinates give both
  // extents.
  const platform::Vertex& a = vertices[0];
  const platform::Vertex& c = vertices[2];
  const platform::Vertex& b = vertices[1];
  const platform::Vertex& d = vertices[3];
  for (const platform::Vertex& v : vertices)
    if (v.a < 1) return false;
  bool rows = a.y == b.y && c.y == d.y && a.x == d.x && b.x == c.x;
  if (!rows || (texture && (a.v != b.v || c.v != d.v || a.u != d.u || b.u != c.u))) return false;
  platform::UvRect opaque = texture ? device_.OpaqueArea(texture) : platform::UvRect{};
  // Written as negated comparisons so that a NaN is refused along with an empty area.
  if (!(opaque.u0 < opaque.u1) || !(opaque.v0 < opaque.v1)) return false;
  // Where the opaque texels land: texture coordinates map linearly from a to c.
  auto at = [](float t, float t0, float t1, float p0, float p1) {
    // With u running 0 to 1 over x 100 to 300, u 0.25 lands at 150; mirrored (u 1 to 0), it lands
    // at 250. Equal ends would divide by zero, so they give p0.
    return t1 == t0 ? p0 : p0 + (t - t0) / (t1 - t0) * (p1 - p0);
  };
  // The opaque area is limited to the part of the texture the quad shows: with u 0.5 to 1 shown
  // and 0.1 to 0.9 opaque, 0.5 to 0.9 is mapped.
  float ox0 = texture ? at(std::max(opaque.u0, std::min(a.u, c.u)), a.u, c.u, a.x, c.x) : a.x;
  float ox1 = texture ? at(std::min(opaque.u1, std::max(a.u, c.u)), a.u, c.u, a.x, c.x) : c.x;
  float oy0 = texture ? at(std::max(opaque.v0, std::min(a.v, c.v)), a.v, c.v, a.y, c.y) : a.y;
  float oy1 = texture ? at(std::min(opaque.v1, std::max(a.v, c.v)), a.v, c.v, a.y, c.y) : c.y;
  x0 = std::min(ox0, ox1);
  x1 = std::max(ox0, ox1);
  y0 = std::min(oy0, oy1);
  y1 = std::max(oy0, oy1);
  // Pixels outside the clip are not painted, so they cover nothing: a quad over 0 to 200 with a
  // clip at 50, 100 wide, covers 50 to 150.
  if (clipped_) {
    x0 = std::max(x0, float(clip_.x));
    y0 = std::max(y0, float(clip_.y));
    x1 = std::min(x1, float(clip_.x + clip_.width));
    y1 = std::min(y1, float(clip_.y + clip_.height));
  }
  return x0 < x1 && y0 < y1;
}

bool SignatureDevice::UpdateTexture(platform::Texture texture, const uint8_t* rgba, int pitch) {
  ++contentVersion_;
  return device_.UpdateTexture(texture, rgba, pitch);
}

bool SignatureDevice::UpdateTextureYuv(platform::Texture texture, const uint8_t* y, int yPitch,
                                       const uint8_t* u, int uPitch, const uint8_t* v, int vPitch) {
  ++contentVersion_;
  return device_.UpdateTextureYuv(texture, y, yPitch, u, uPitch, v, vPitch);
}

void SignatureDevice::DestroyTexture(platform::Texture texture) {
  ++contentVersion_;
  device_.DestroyTexture(texture);
}

void SignatureDevice::SetTarget(platform::Texture target) {
  // Between frames a target is set to draw into a texture, whose id stays the same while its
  // contents change.
  if (!inFrame_) ++contentVersion_;
  target_ = target.id;
  clipped_ = false;
  Sign(Begin(1), target.id);
  if (!probing_) device_.SetTarget(target);
}

void SignatureDevice::Clear(float r, float g, float b, float a) {
  if (!inFrame_) ++contentVersion_;
  // Nothing drawn before shows through a clear.
  Hide(-1e30f, -1e30f, 1e30f, 1e30f);
  const float colour[4] = {r, g, b, a};
  Sign(Begin(2), colour, sizeof colour);
  if (!probing_) device_.Clear(r, g, b, a);
}

void SignatureDevice::SetClip(const platform::ClipRect* clip) {
  Call& call = Begin(3);
  // Without a clip only the kind is signed, which tells removing a clip from setting one.
  if (clip) Sign(call, clip, sizeof *clip);
  clipped_ = clip != nullptr;
  if (clip) clip_ = *clip;
  if (!probing_) device_.SetClip(clip);
}

void SignatureDevice::DrawTriangles(platform::Texture texture,
                                    std::span<const platform::Vertex> vertices,
                                    std::span<const int> indices) {
  if (!inFrame_) ++contentVersion_;
  float x0, y0, x1, y1;
  // Must come before Begin, or the quad would lie within its own cover and hide itself.
  if (OpaqueCover(texture, vertices, indices, x0, y0, x1, y1)) Hide(x0, y0, x1, y1);
  Call& call = Begin(4);
  Sign(call, texture.id);
  Sign(call, vertices.data(), vertices.size_bytes());
  Sign(call, indices.data(), indices.size_bytes());
  call.draw = !vertices.empty();
  if (call.draw) {
    // The bounds ignore the clip, so they can only be too large: a draw may stay in the signature
    // needlessly, but is not dropped while part of it shows.
    call.x0 = call.x1 = vertices[0].x;
    call.y0 = call.y1 = vertices[0].y;
    for (const platform::Vertex& v : vertices) {
      call.x0 = std::min(call.x0, v.x);
      call.x1 = std::max(call.x1, v.x);
      call.y0 = std::min(call.y0, v.y);
      call.y1 = std::max(call.y1, v.y);
    }
  }
  if (!probing_) device_.DrawTriangles(texture, vertices, indices);
}

}  // namespace engine
