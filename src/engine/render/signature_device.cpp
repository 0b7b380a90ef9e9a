/*
 * Hashes the drawing calls of a frame and passes them to the wrapped device, or holds them back
 * while probing. BeginFrame seeds the hash with the content counter and the output size, and
 * EndFrame hands back what the calls in between have mixed in. Texture updates, and targets,
 * clears or triangles issued outside a frame, raise the counter, so they show in the next frame's
 * signature.
 */
#include "engine/render/signature_device.h"

#include <cstring>

namespace engine {

namespace {
constexpr uint64_t kOffset = 1469598103934665603ull;
constexpr uint64_t kPrime = 1099511628211ull;
}  // namespace

void SignatureDevice::BeginFrame(bool probing) {
  probing_ = probing;
  inFrame_ = true;
  hash_ = kOffset;
  Sign(contentVersion_);
  // Width fills the high 32 bits and height the low ones, so 720x1280 and 1280x720 sign
  // differently and a resize changes the signature.
  platform::TextureSize size = device_.OutputSize();
  Sign((static_cast<uint64_t>(size.width) << 32) | static_cast<uint32_t>(size.height));
}

uint64_t SignatureDevice::EndFrame() {
  probing_ = false;
  inFrame_ = false;
  return hash_;
}

// FNV-1a over 8-byte words: fast enough to sign every vertex of a frame.
void SignatureDevice::Sign(const void* data, size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t h = hash_;
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t word;
    // Copied because the data need not be aligned for a 64-bit read.
    std::memcpy(&word, p + i, 8);
    h = (h ^ word) * kPrime;
  }
  // Up to seven bytes are left over: 20 bytes make two words and four single steps.
  for (; i < bytes; ++i) h = (h ^ p[i]) * kPrime;
  hash_ = h;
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
  if (!inFrame_) ++contentVersion_;
  // Each kind of call signs its own number first, which keeps calls with equal arguments apart.
  Sign(1);
  Sign(target.id);
  if (!probing_) device_.SetTarget(target);
}

void SignatureDevice::Clear(float r, float g, float b, float a) {
  if (!inFrame_) ++contentVersion_;
  const float colour[4] = {r, g, b, a};
  Sign(2);
  Sign(colour, sizeof colour);
  if (!probing_) device_.Clear(r, g, b, a);
}

void SignatureDevice::SetClip(const platform::ClipRect* clip) {
  Sign(3);
  // No clip signs the 3 alone, so it differs from any rectangle.
  if (clip) Sign(clip, sizeof *clip);
  if (!probing_) device_.SetClip(clip);
}

void SignatureDevice::DrawTriangles(platform::Texture texture,
                                    std::span<const platform::Vertex> vertices,
                                    std::span<const int> indices) {
  if (!inFrame_) ++contentVersion_;
  Sign(4);
  Sign(texture.id);
  Sign(vertices.data(), vertices.size_bytes());
  Sign(indices.data(), indices.size_bytes());
  if (!probing_) device_.DrawTriangles(texture, vertices, indices);
}

}  // namespace engine
