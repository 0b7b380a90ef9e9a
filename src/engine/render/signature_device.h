#pragma once
// SignatureDevice: a render device in front of another that keeps a signature of what a frame
// draws (every clear, target, clip and triangle with its texture and vertices), and of the
// texture contents changed in between. Two frames with the same signature look the same, so a
// window can leave an unchanged picture on screen. What a frame draws and then hides entirely
// is left out: a draw under a later clear of its target, or within the opaque part of a later
// quad (a panel's inside over a level whose hand keeps moving beneath it), does not show. In
// probing mode the drawing calls are only signed, not passed on; pictures, text and textures
// are always made by the device behind.
#include <cstdint>
#include <vector>

#include "platform/render_device.h"

namespace engine {

class SignatureDevice : public platform::RenderDevice {
 public:
  explicit SignatureDevice(platform::RenderDevice& device) : device_(device) {}

  // Starts a frame's signature; with `probing`, drawing reaches the device behind no more.
  void BeginFrame(bool probing);
  // The signature of the frame drawn since BeginFrame; ends probing.
  uint64_t EndFrame();

  platform::TextureSize OutputSize() const override { return device_.OutputSize(); }
  platform::UvRect OpaqueArea(platform::Texture texture) const override {
    return device_.OpaqueArea(texture);
  }
  platform::Texture LoadImage(const std::string& file, int widthPx, int heightPx) override {
    return device_.LoadImage(file, widthPx, heightPx);
  }
  void PrepareImage(const std::string& file, int widthPx, int heightPx) override {
    device_.PrepareImage(file, widthPx, heightPx);
  }
  void PrepareImageSoon(const std::string& file, int widthPx, int heightPx) override {
    device_.PrepareImageSoon(file, widthPx, heightPx);
  }
  void ReleaseImage(const std::string& file) override { device_.ReleaseImage(file); }
  bool PicturesAwaited() const override { return device_.PicturesAwaited(); }
  platform::Texture RenderText(const std::string& utf8, const std::string& fontFile, int pixelSize,
                               int wrapWidthPx) override {
    return device_.RenderText(utf8, fontFile, pixelSize, wrapWidthPx);
  }
  platform::TextureSize SizeOf(platform::Texture texture) const override {
    return device_.SizeOf(texture);
  }
  platform::UvRect VisibleArea(platform::Texture texture) const override {
    return device_.VisibleArea(texture);
  }
  bool IsOpaque(platform::Texture texture) const override { return device_.IsOpaque(texture); }
  platform::TextureSize ImageSize(const std::string& file) override {
    return device_.ImageSize(file);
  }
  platform::Texture CreateTexture(platform::TextureKind kind, int width, int height) override {
    return device_.CreateTexture(kind, width, height);
  }
  bool UpdateTexture(platform::Texture texture, const uint8_t* rgba, int pitch) override;
  bool UpdateTextureYuv(platform::Texture texture, const uint8_t* y, int yPitch, const uint8_t* u,
                        int uPitch, const uint8_t* v, int vPitch) override;
  void DestroyTexture(platform::Texture texture) override;
  void SetTarget(platform::Texture target) override;
  void Clear(float r, float g, float b, float a) override;
  void SetClip(const platform::ClipRect* clip) override;
  void DrawTriangles(platform::Texture texture, std::span<const platform::Vertex> vertices,
                     std::span<const int> indices) override;
  bool ReadPixels(std::vector<uint8_t>& rgb, int& width, int& height) override {
    return device_.ReadPixels(rgb, width, height);
  }
  void Present() override { device_.Present(); }
  bool Draws() const override { return !probing_ && device_.Draws(); }
  bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height) override {
    return device_.WritePng(path, rgb, width, height);
  }

 private:
  // One call of the frame: its hash and, for a draw, where it lands.
  struct Call {
    uint64_t hash = 0;
    uint32_t target = 0;
    bool draw = false, hidden = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // a draw's bounds, device pixels
  };
  Call& Begin(uint64_t kind);
  void Sign(Call& call, const void* data, size_t bytes);
  void Sign(Call& call, uint64_t value) { Sign(call, &value, sizeof value); }
  // Marks what earlier draws of the current target lie within [x0, x1) x [y0, y1).
  void Hide(float x0, float y0, float x1, float y1);
  // The device rectangle a quad covers opaquely, if it is one.
  bool OpaqueCover(platform::Texture texture, std::span<const platform::Vertex> vertices,
                   std::span<const int> indices, float& x0, float& y0, float& x1, float& y1) const;

  platform::RenderDevice& device_;
  bool probing_ = false;
  uint64_t hash_ = 0;
  // Counts changes to texture contents (video pictures, drawing into targets between frames),
  // which keep their texture's id and so would not show in the drawing calls.
  uint64_t contentVersion_ = 0;
  bool inFrame_ = false;
  std::vector<Call> calls_;
  Call outside_;
  uint32_t target_ = 0;
  bool clipped_ = false;
  platform::ClipRect clip_;
};

}  // namespace engine
