#pragma once
// What the drawing devices on SDL_Renderer share: the pictures and texts they make (ahead, on
// the picture workers) and cache, textures and render targets, clips, reading the picture back
// and writing PNGs. How a picture is kept and how triangles are drawn is each device's own:
// GpuRenderDevice for a GPU renderer, SoftwareRenderDevice (software/) for SDL's software
// renderer in a window or in memory.
//
// Pictures and texts are cached by all their arguments. The cache keeps at most a byte budget of
// them (ten screens' worth of pixels unless set); beyond it the least recently used ones that
// were not used in the current frame are freed (asking for one again makes it anew under a new
// id).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backends/sdl/picture_disk_cache.h"
#include "backends/sdl/picture_pixels.h"
#include "backends/sdl/picture_workers.h"
#include "backends/sdl/pixel_types.h"
#include "platform/render_device.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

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

class SdlRenderDevice : public platform::RenderDevice {
 public:
  ~SdlRenderDevice() override;
  SdlRenderDevice(const SdlRenderDevice&) = delete;
  SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

  platform::TextureSize OutputSize() const override;
  platform::Texture LoadImage(const std::string& file, int widthPx = 0, int heightPx = 0) override;
  // Rasterised on a worker thread; LoadImage then only takes it over (or waits for it).
  void PrepareImage(const std::string& file, int widthPx, int heightPx) override;
  void PrepareImageSoon(const std::string& file, int widthPx, int heightPx) override;
  void ReleaseImage(const std::string& file) override;
  // Waiting (the default): LoadImage of an SVG being made or not made yet waits for it or makes
  // it, so that a frame always shows what it asks for (a headless run's pictures are the same
  // from run to run). Not waiting (a window, the browser): it asks the workers for it before all
  // else and gives an empty texture until it is made.
  void WaitForPictures(bool wait) { waitForPictures_ = wait; }
  // A picture asked for since the last Present was given as an empty texture and has not been
  // taken since: what was drawn since lacks it (made by now or not, a frame must take it).
  bool PicturesAwaited() const override;
  // PicturesAwaited of the frame presented last, as it was presented.
  bool presentedLackingPictures() const { return presentedLacking_; }
  // Instead of worker threads (the browser's page has none), pictures are made in steps `post`
  // runs later on this thread, one picture (or one write to the picture cache) a step, rather than
  // in the frames that draw them; only those needed soon (drawn, or PrepareImageSoon), not those
  // prepared ahead of need.
  void MakePicturesInSteps(PictureWorkers::Post post);
  platform::Texture RenderText(const std::string& utf8, const std::string& fontFile, int pixelSize,
                               int wrapWidthPx = 0) override;
  platform::TextureSize SizeOf(platform::Texture texture) const override;
  platform::UvRect VisibleArea(platform::Texture texture) const override;
  bool IsOpaque(platform::Texture texture) const override;
  platform::UvRect OpaqueArea(platform::Texture texture) const override;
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

 protected:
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
    // A picture kept as its ARGB8888 pixels, for a device that draws them itself; `texture` is
    // then made from them only when SDL draws one (see TextureOf).
    SDL_Surface* surface = nullptr;
    bool smooth = false;  // scaled smoothly, as SDL would scale a texture made of it
    // The opaque rectangle (FindOpaqueArea), found when first asked for from `surface`, or
    // when kept by a device that keeps no pixels.
    mutable bool opaqueAreaFound = false;
    mutable platform::UvRect opaqueArea{0, 0, 0, 0};
  };

  // Takes ownership of the renderer and of the surface it draws on, if given.
  explicit SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* ownedSurface = nullptr);

  // Keeps a picture just made, `made` (taken over), in `e` as the device draws it: as a texture
  // or as its pixels. False when it cannot.
  virtual bool Keep(SDL_Surface* made, Entry& e) = 0;
  // Draws triangles into the current target, now or before the target is next read or changed
  // (DrawPending), with `texture`'s picture `e` (nullptr: plain colour). At least three indices.
  virtual void Draw(platform::Texture texture, Entry* e, std::span<const platform::Vertex> vertices,
                    std::span<const int> indices) = 0;
  // Draws what waits to be drawn: called before the screen or a texture is read or changed.
  virtual void DrawPending() {}

  Entry* Find(platform::Texture texture);
  // The texture SDL draws an entry with, made from its pixels the first time it is needed.
  SDL_Texture* TextureOf(Entry& e);
  // Triangles drawn by SDL.
  void DrawGeometry(SDL_Texture* texture, std::span<const platform::Vertex> vertices,
                    std::span<const int> indices);
  // The same in two steps, for many runs of triangles of one set of vertices: the vertices
  // converted for SDL once, then each run drawn.
  void ConvertVertices(std::span<const platform::Vertex> vertices);
  void DrawConverted(SDL_Texture* texture, std::span<const int> indices);
  void ClearNow(Rgba8 colour);
  void ApplyClip(const PixelRect* clip);  // nullptr: none
  // Frees a surface off the main thread (see PictureWorkers::Dispose).
  void LetGo(SDL_Surface* surface);

  SDL_Renderer* renderer() const { return renderer_; }
  bool drawingOnScreen() const { return target_ == 0; }  // no render target set
  // The current target's clip; the whole target when none is set.
  const PixelRect& clip() const { return clip_; }
  bool clipped() const;  // a clip is set

 private:
  const Entry* Find(platform::Texture texture) const;
  platform::Texture Adopt(Entry e);
  platform::Texture CacheSurface(const std::string& key, SDL_Surface* surface);
  platform::Texture FindCached(const std::string& key);
  void FreeEntry(uint32_t id);
  void EvictOverBudget();
  void FitBudgetToScreen();
  void UploadPrepared();
  static int WorkerThreads();
  // The picture workers for the cache and the way of making pictures set now (threads or steps).
  void MakeWorkers();
  void Prepare(const std::string& file, int widthPx, int heightPx, bool soon);

  SDL_Renderer* renderer_;
  SDL_Surface* ownedSurface_;
  PixelRect clip_;
  std::unique_ptr<TextRasteriser> text_;
  std::unordered_map<uint32_t, Entry> textures_;
  std::unordered_map<std::string, uint32_t> cache_;  // key -> texture id
  std::unordered_set<std::string> failed_;           // keys that could not be made (logged once)
  std::unordered_map<std::string, platform::TextureSize> svgSizes_;  // natural sizes by file
  uint32_t nextId_ = 1;
  uint32_t target_ = 0;
  long frame_ = 1;
  bool waitForPictures_ = true;
  // The pictures LoadImage gave an empty texture for, not waiting, since the last Present.
  std::unordered_set<std::string> awaited_;
  bool presentedLacking_ = false;
  PictureWorkers::Post post_;  // see MakePicturesInSteps
  size_t cachedBytes_ = 0;
  size_t cacheBudget_ = 0;  // follows the screen's size (FitBudgetToScreen) unless set
  bool budgetSet_ = false;
  std::unique_ptr<PictureDiskCache> diskCache_;
  std::unique_ptr<PictureWorkers> workers_;
  DeviceStats stats_;
  std::vector<SDL_Vertex> scratch_;  // reused between draws
};

}  // namespace backends::sdl
