#pragma once
// A render device that draws nothing and records every request: textures loaded and rendered,
// targets, clears, clips and the triangles of each draw. For unit tests of the renderer:
//
//   RecordingRenderDevice device(720, 1280);
//   engine::Renderer::Render(world, device);
//   auto draws = device.DrawsOfFile("/a/lv_1.svg");   // each with bounds() and alpha()
//
// Picture sizes: a request with a size gives that size; without one, the size set with
// SetImageSize (100 x 100 otherwise). Text measures 0.5 x pixelSize per character and
// 1.25 x pixelSize per line. ReadPixels gives the colour of the target's last clear.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/math.h"
#include "platform/render_device.h"

namespace backends::headless {

struct RecordedLoad {
  std::string file;
  int width = 0, height = 0;  // as requested
  platform::Texture texture;
  bool prepared = false;  // asked for with PrepareImage
};

struct RecordedText {
  std::string text, font;
  int pixelSize = 0, wrapWidth = 0;
  platform::Texture texture;
};

struct RecordedDraw {
  platform::Texture texture;
  platform::Texture target;
  std::vector<platform::Vertex> vertices;
  std::vector<int> indices;
  std::optional<platform::ClipRect> clip;

  size_t triangleCount() const { return indices.size() / 3; }
  // Bounding box of the vertices in device pixels (origin top-left).
  engine::Rect bounds() const;
  // The largest vertex alpha (the alpha a flat quad is drawn with).
  float alpha() const;
  engine::Color color() const;  // of the first vertex
};

struct RecordedClear {
  platform::Texture target;
  engine::Color color;
};

class RecordingRenderDevice : public platform::RenderDevice {
 public:
  explicit RecordingRenderDevice(int width = 720, int height = 1280);

  void SetOutputSize(int width, int height);
  void SetImageSize(const std::string& file, int width, int height);
  // Loads of this file fail (empty texture and a log line).
  void SetMissing(const std::string& file);
  // This file's pictures are opaque (others have transparent pixels).
  void SetOpaque(const std::string& file) { opaqueFiles_.insert(file); }

  std::vector<RecordedLoad> loads;  // every LoadImage call
  std::vector<RecordedText> texts;  // every RenderText call
  std::vector<RecordedDraw> draws;
  std::vector<RecordedClear> clears;
  std::vector<std::string> pngsWritten;
  std::vector<std::string> released;  // every ReleaseImage call
  int presents = 0;

  void ClearRecords();
  // Draws that used a texture / any texture loaded from `file`.
  std::vector<const RecordedDraw*> DrawsOf(platform::Texture texture) const;
  std::vector<const RecordedDraw*> DrawsOfFile(const std::string& file) const;
  // Draws of the texture made for a text.
  std::vector<const RecordedDraw*> DrawsOfText(const std::string& text) const;
  // Distinct textures made (the device's cache would rasterise each once).
  size_t texturesMade() const { return sizes_.size(); }
  platform::Texture target() const { return target_; }

  // platform::RenderDevice
  platform::TextureSize OutputSize() const override;
  platform::Texture LoadImage(const std::string& file, int widthPx, int heightPx) override;
  void PrepareImage(const std::string& file, int widthPx, int heightPx) override;
  void ReleaseImage(const std::string& file) override { released.push_back(file); }
  platform::Texture RenderText(const std::string& utf8, const std::string& fontFile, int pixelSize,
                               int wrapWidthPx) override;
  platform::TextureSize SizeOf(platform::Texture texture) const override;
  platform::TextureSize ImageSize(const std::string& file) override;
  bool IsOpaque(platform::Texture texture) const override { return opaque_.count(texture.id); }
  platform::Texture CreateTexture(platform::TextureKind kind, int width, int height) override;
  bool UpdateTexture(platform::Texture texture, const uint8_t* rgba, int pitch) override;
  bool UpdateTextureYuv(platform::Texture texture, const uint8_t* y, int yPitch, const uint8_t* u,
                        int uPitch, const uint8_t* v, int vPitch) override;
  void DestroyTexture(platform::Texture texture) override;
  void SetTarget(platform::Texture target) override;
  void Clear(float r, float g, float b, float a) override;
  void SetClip(const platform::ClipRect* clip) override;
  void DrawTriangles(platform::Texture texture, std::span<const platform::Vertex> vertices,
                     std::span<const int> indices) override;
  bool ReadPixels(std::vector<uint8_t>& rgb, int& width, int& height) override;
  void Present() override { ++presents; }
  bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height) override;

 private:
  platform::Texture Make(int width, int height);

  int width_, height_;
  uint32_t nextId_ = 1;
  platform::Texture target_;
  std::optional<platform::ClipRect> clip_;
  std::map<uint32_t, platform::TextureSize> sizes_;
  std::map<std::tuple<std::string, int, int>, platform::Texture> imageCache_;
  std::map<std::tuple<std::string, std::string, int, int>, platform::Texture> textCache_;
  std::map<std::string, platform::TextureSize> imageSizes_;
  std::set<std::string> missing_, opaqueFiles_;
  std::set<uint32_t> opaque_;
  std::map<uint32_t, engine::Color> lastClear_;
  std::set<uint32_t> destroyed_;
};

}  // namespace backends::headless
