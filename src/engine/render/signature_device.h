#pragma once
// SignatureDevice: a render device in front of another that keeps a signature of what a frame
// draws (every clear, target, clip and triangle with its texture and vertices), and of the
// texture contents changed in between. Two frames with the same signature look the same, so a
// window can leave an unchanged picture on screen. In probing mode the drawing calls are only
// signed, not passed on; pictures, text and textures are always made by the device behind.
#include <cstdint>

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
  void Sign(const void* data, size_t bytes);
  void Sign(uint64_t value) { Sign(&value, sizeof value); }

  platform::RenderDevice& device_;
  bool probing_ = false;
  uint64_t hash_ = 0;
  // Counts changes to texture contents (video pictures, drawing into targets between frames),
  // which keep their texture's id and so would not show in the drawing calls.
  uint64_t contentVersion_ = 0;
  bool inFrame_ = false;
};

}  // namespace engine
