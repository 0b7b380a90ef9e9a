#pragma once
// The drawing device on SDL_Renderer: a window's GPU (or software) renderer, or the software
// renderer on a memory surface for headless runs.
//
// Pictures and texts are cached by all their arguments. The cache keeps at most a byte budget of
// textures (ten screens' worth of pixels unless set); beyond it the least recently used ones
// that were not used in the current frame are freed (asking for one again makes it anew under a
// new id).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backends/sdl/picture_disk_cache.h"
#include "backends/sdl/picture_workers.h"
#include "backends/sdl/software/screen_draw_queue.h"
#include "backends/sdl/software/software_blend.h"
#include "backends/sdl/software/software_geometry.h"
#include "platform/render_device.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;
struct SDL_FRect;
struct SDL_Rect;

namespace backends::sdl {

class TextRasteriser;

// What the device had to decode or draw anew: cache hits leave these unchanged.
struct DeviceStats {
  long svgRasterisations = 0;
  long picturesDecoded = 0;  // PNG and other bitmap files
  long textsRendered = 0;
  long cacheEvictions = 0;
  long svgMeasurements = 0;  // natural sizes read for ImageSize
};

class SdlRenderDevice final : public platform::RenderDevice {
 public:
  // Takes ownership of the renderer and, for an offscreen device, of the surface it draws on.
  // A software renderer drawing into a window is given the window, whose surface it draws on.
  explicit SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface = nullptr,
                           SDL_Window* window = nullptr);
  ~SdlRenderDevice() override;
  SdlRenderDevice(const SdlRenderDevice&) = delete;
  SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

  // A device drawing into memory with SDL's software renderer; nullptr (and logs) on failure.
  static std::unique_ptr<SdlRenderDevice> CreateOffscreen(int width, int height);

  platform::TextureSize OutputSize() const override;
  platform::Texture LoadImage(const std::string& file, int widthPx = 0, int heightPx = 0) override;
  // Rasterised on a worker thread; LoadImage then only uploads it (or waits for it).
  void PrepareImage(const std::string& file, int widthPx, int heightPx) override;
  void PrepareImageSoon(const std::string& file, int widthPx, int heightPx) override;
  void ReleaseImage(const std::string& file) override;
  platform::Texture RenderText(const std::string& utf8, const std::string& fontFile, int pixelSize,
                               int wrapWidthPx = 0) override;
  platform::TextureSize SizeOf(platform::Texture texture) const override;
  platform::UvRect VisibleArea(platform::Texture texture) const override;
  bool IsOpaque(platform::Texture texture) const override;
  // SVGs are measured once (rasterised at their natural size and let go), bitmaps loaded.
  platform::TextureSize ImageSize(const std::string& file) override;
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
  void Present() override;
  bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height) override;

  // The size of the screen (window drawable or offscreen surface), whatever the current target.
  platform::TextureSize ScreenSize() const;
  const DeviceStats& stats() const { return stats_; }
  size_t picturesBeingMade() const;  // asked for ahead, not yet made by the workers
  std::string rendererName() const;
  bool isSoftware() const;
  // Keeps rasterised SVGs as files in `folder` (see PictureDiskCache) from now on.
  void SetPictureCache(const std::string& folder);
  // Replaces the budget that follows the screen's size.
  void SetCacheBudget(size_t bytes);
  size_t cacheBudget() const { return cacheBudget_; }
  size_t cachedBytes() const { return cachedBytes_; }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    platform::TextureKind kind = platform::TextureKind::Static;
    uint32_t format = 0;
    std::string cacheKey;  // non-empty for cached pictures and texts
    size_t bytes = 0;
    long lastUsedFrame = 0;
    bool opaque = false;          // a picture whose every pixel is opaque
    platform::UvRect visible;     // cached pictures: the bounds of the pixels that are not clear
    std::vector<RowExtent> rows;  // and row by row (none for opaque ones)
    // Software renderer's pictures: their ARGB8888 pixels, drawn by the device itself; `texture`
    // is made from them only when SDL draws one (into a render target, mirrored, as triangles).
    SDL_Surface* surface = nullptr;
    bool smooth = false;  // scaled smoothly, as SDL would scale a texture made of it
  };

  platform::Texture Adopt(SDL_Texture* texture, platform::TextureKind kind, int w, int h,
                          uint32_t format);
  static bool IsOpaqueSurface(SDL_Surface* surface);
  static bool EveryAlphaFull(const void* pixels, int pitch, int width, int height, uint32_t alpha);
  static platform::UvRect FindVisible(SDL_Surface* surface, std::vector<RowExtent>& rows);
  platform::Texture CacheSurface(const std::string& key, SDL_Surface* surface);
  platform::Texture FindCached(const std::string& key);
  Entry* Find(platform::Texture texture);
  const Entry* Find(platform::Texture texture) const;
  void FreeEntry(uint32_t id);
  void EvictOverBudget();
  void FitBudgetToScreen();
  void UploadPrepared();
  static int WorkerThreads();
  void Prepare(const std::string& file, int widthPx, int heightPx, bool soon);
  void DrawNow(Entry* texture, std::span<const platform::Vertex> vertices,
               std::span<const int> indices);
  void DrawQueued();
  void ClearNow(Rgba8 colour);
  void ApplyClip(const PixelRect* clip);  // nullptr: none
  void DrawMapped(const Entry& texture, std::span<const Span> spans, const TexelMap& map,
                  const platform::Vertex& colour);
  void DrawSoftware(Entry* texture, std::span<const platform::Vertex> vertices,
                    std::span<const int> indices);
  void CopyRect(Entry* texture, const QuadRect& rect);
  ArgbPixels ScreenPixels();
  bool CopyOnScreen(const Entry& texture, const SDL_Rect& from, PixelRect to, Rgba8 colour);
  SDL_Texture* TextureOf(Entry& e);
  void FillSpans(std::span<const Span> spans, const platform::Vertex& colour);
  void Geometry(SDL_Texture* texture, std::span<const platform::Vertex> vertices,
                std::span<const int> indices);

  SDL_Renderer* renderer_;
  SDL_Surface* surface_;
  SDL_Window* window_;
  PixelRect clip_;         // the current target's clip; the whole target when none is set
  bool software_ = false;  // SDL's software renderer: see software_geometry.h
  SoftwareGeometry softwareGeometry_;
  // Software renderer: the screen's draws of this frame, drawn when it is shown or when
  // anything else needs the screen or a texture as it is.
  ScreenDrawQueue screenQueue_;
  std::unique_ptr<TextRasteriser> text_;
  std::unordered_map<uint32_t, Entry> textures_;
  std::unordered_map<std::string, uint32_t> cache_;  // key -> texture id
  std::unordered_set<std::string> failed_;           // keys that could not be made (logged once)
  std::unordered_map<std::string, platform::TextureSize> svgSizes_;  // natural sizes by file
  uint32_t nextId_ = 1;
  uint32_t target_ = 0;
  long frame_ = 1;
  size_t cachedBytes_ = 0;
  size_t cacheBudget_ = 0;  // follows the screen's size (FitBudgetToScreen) unless set
  bool budgetSet_ = false;
  std::unique_ptr<PictureDiskCache> diskCache_;
  std::unique_ptr<PictureWorkers> workers_;
  DeviceStats stats_;
  std::vector<SDL_Vertex> scratch_;  // reused between draws
  std::vector<SDL_FRect> rects_;
};

}  // namespace backends::sdl
