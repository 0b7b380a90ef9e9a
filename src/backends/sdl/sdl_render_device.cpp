/*
 * Draws through an SDL renderer and keeps its textures, with any surfaces held for them, in one
 * table by id. Pictures and texts get a key made of what they show; a key not cached yet is made
 * by the workers or on the calling thread, then CacheSurface enters it and evicts what was unused
 * longest when the budget is exceeded. Use is measured in frames: Present draws what is queued,
 * advances the frame and then uploads a few finished pictures. Methods that change textures or
 * read pixels draw the queue first.
 */
#include "backends/sdl/sdl_render_device.h"

#include <SDL.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "backends/sdl/picture_loader.h"
#include "backends/sdl/picture_pixels.h"
#include "backends/sdl/png_file.h"
#include "backends/sdl/text_rasteriser.h"
#include "platform/log.h"

namespace backends::sdl {
namespace {

using platform::Texture;
using platform::TextureKind;
using platform::TextureSize;

// The clip of a target with none: everything.
constexpr PixelRect kNoClip{0, 0, INT32_MAX, INT32_MAX};

bool IsNoClip(const PixelRect& clip) {
  return clip.x == kNoClip.x && clip.y == kNoClip.y && clip.w == kNoClip.w && clip.h == kNoClip.h;
}

// An SVG a.svg at 64 by 32 gets the lines pic, a.svg and 64x32, while a bitmap always ends in 0x0,
// so one texture serves every size asked for. ReleaseImage builds the same beginning and must
// change with this.
std::string PictureKey(const std::string& file, int w, int h) {
  if (!IsSvgFile(file)) w = h = 0;  // bitmaps are the same at every size
  return "pic\n" + file + "\n" + std::to_string(std::max(w, 0)) + "x" +
         std::to_string(std::max(h, 0));
}

// The text comes last because it may hold newlines itself, which then cannot be taken for the ends
// of the other fields.
std::string TextKey(const std::string& utf8, const std::string& font, int size, int wrap) {
  return "txt\n" + font + "\n" + std::to_string(size) + "\n" + std::to_string(wrap) + "\n" + utf8;
}

}  // namespace

// Takes over the renderer and, when given, the surface: the destructor frees both.
SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* ownedSurface)
    : renderer_(renderer),
      ownedSurface_(ownedSurface),
      clip_(kNoClip),
      text_(std::make_unique<TextRasteriser>()) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  FitBudgetToScreen();
  MakeWorkers();
}

// Two rasterising threads at most: the machine also runs the game, and a phone has few cores.
// A browser build without threads has none: each picture is then made in a posted step
// (MakePicturesInSteps), or else when it is first drawn.
int SdlRenderDevice::WorkerThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 0;
#else
  // hardware_concurrency may be 0 when unknown: 0, 1 or 2 cores give one thread, 3 or more give
  // two.
  return std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 2);
#endif
}

// With `post_` set the pool gets no threads and works in posted steps. It keeps a bare pointer to
// the disk cache, so it has to be made again whenever that changes.
void SdlRenderDevice::MakeWorkers() {
  workers_ = std::make_unique<PictureWorkers>(post_ ? 0 : WorkerThreads(), diskCache_.get(), post_);
}

// The old pool points to the old disk cache and must be gone before that is replaced. Stale files
// are removed while no worker of this device is writing.
void SdlRenderDevice::SetPictureCache(const std::string& folder) {
  workers_.reset();  // the jobs under way finish first
  diskCache_ = std::make_unique<PictureDiskCache>(folder);
  diskCache_->RemoveStaleTemporaryFiles();
  MakeWorkers();
}

// An empty `post` goes back to worker threads.
void SdlRenderDevice::MakePicturesInSteps(PictureWorkers::Post post) {
  post_ = std::move(post);
  MakeWorkers();
}

// Textures go before the renderer, because SDL frees a renderer's remaining textures with it and
// the pointers here would dangle. The surface goes last, as the renderer may draw into it.
SdlRenderDevice::~SdlRenderDevice() {
  workers_.reset();
  for (auto& [id, e] : textures_) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.surface) SDL_FreeSurface(e.surface);
  }
  text_.reset();
  SDL_DestroyRenderer(renderer_);
  if (ownedSurface_) SDL_FreeSurface(ownedSurface_);
}

std::string SdlRenderDevice::rendererName() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return "unknown";
  return info.name;
}

bool SdlRenderDevice::isSoftware() const {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

TextureSize SdlRenderDevice::OutputSize() const {
  if (const Entry* e = target_ ? Find(Texture{target_}) : nullptr) return {e->width, e->height};
  return ScreenSize();
}

// Stays 0x0 when SDL cannot tell the size; the callers here allow for that.
TextureSize SdlRenderDevice::ScreenSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {w, h};
}

SdlRenderDevice::Entry* SdlRenderDevice::Find(Texture texture) {
  auto it = textures_.find(texture.id);
  return it == textures_.end() ? nullptr : &it->second;
}

const SdlRenderDevice::Entry* SdlRenderDevice::Find(Texture texture) const {
  auto it = textures_.find(texture.id);
  return it == textures_.end() ? nullptr : &it->second;
}

// Ids count upwards and a freed one is not handed out again, so a handle kept too long finds
// nothing rather than another picture. An entry holding just a surface gets its blend mode later,
// in TextureOf.
Texture SdlRenderDevice::Adopt(Entry e) {
  if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  e.lastUsedFrame = frame_;
  uint32_t id = nextId_++;
  textures_.emplace(id, std::move(e));
  return Texture{id};
}

// A hit counts as a use, which keeps the entry from being evicted during this frame.
Texture SdlRenderDevice::FindCached(const std::string& key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return {};
  Entry* e = Find(Texture{it->second});
  if (!e) return {};
  e->lastUsedFrame = frame_;
  return Texture{it->second};
}

// Takes over the surface. The opaque and visible areas are read before Keep, after which the
// surface is no longer touched here. A failed key is remembered, so that LoadImage and RenderText
// do not try it again at every frame.
Texture SdlRenderDevice::CacheSurface(const std::string& key, SDL_Surface* surface) {
  Entry e;
  e.width = surface->w;
  e.height = surface->h;
  e.opaque = IsOpaqueSurface(surface);
  if (!e.opaque) e.visible = FindVisible(surface, e.rows);
  if (!Keep(surface, e)) {
    platform::Log::Error(std::string("Cannot create a texture: ") + SDL_GetError());
    failed_.insert(key);
    return {};
  }
  e.cacheKey = key;
  // Counted as 4 bytes a pixel: 512x256 is 524288 bytes. FreeEntry subtracts the same stored
  // number, so the sum stays exact.
  e.bytes = size_t(e.width) * size_t(e.height) * 4;
  cachedBytes_ += e.bytes;
  Texture t = Adopt(std::move(e));
  cache_[key] = t.id;
  // The new entry was used in this frame, so it cannot evict itself even when it alone exceeds the
  // budget.
  EvictOverBudget();
  return t;
}

void SdlRenderDevice::LetGo(SDL_Surface* surface) { workers_->Dispose(surface); }

// Makes the texture of a kept surface when it is first needed. A failure is not remembered:
// nullptr is returned and the next call tries again.
SDL_Texture* SdlRenderDevice::TextureOf(Entry& e) {
  if (!e.texture && e.surface) {
    e.texture = SDL_CreateTextureFromSurface(renderer_, e.surface);
    if (e.texture)
      SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    else
      platform::Log::Error(std::string("Cannot create a texture: ") + SDL_GetError());
  }
  return e.texture;
}

// An empty texture means that the picture failed or is not made yet; in the second case its key is
// in `awaited_`, and Present notes that the frame lacked it.
Texture SdlRenderDevice::LoadImage(const std::string& file, int widthPx, int heightPx) {
  std::string key = PictureKey(file, widthPx, heightPx);
  if (Texture t = FindCached(key)) return t;
  if (failed_.count(key)) return {};
  // Only an SVG is left to the workers like this; a bitmap is waited for or decoded at once.
  // Asking again at each frame is fine, as Request ignores a key already queued except to move it
  // forward.
  if (!waitForPictures_ && workers_->ahead() && IsSvgFile(file) && !workers_->Made(key)) {
    workers_->Request(key, file, widthPx, heightPx, true);
    awaited_.insert(key);
    return {};
  }
  std::string error;
  bool prepared = false;
  SDL_Surface* surface = workers_->Take(key, prepared, error);
  // Not prepared means the key was never requested, so it is made here. A job that failed on a
  // worker counts as prepared, and its error is reported below without a second try.
  if (!prepared)
    surface = diskCache_ ? diskCache_->Load(file, widthPx, heightPx, error, false)
                         : LoadPictureSurface(file, widthPx, heightPx, error);
  if (IsSvgFile(file))
    ++stats_.svgRasterisations;
  else
    ++stats_.picturesDecoded;
  if (!surface) {
    platform::Log::Error("Cannot load picture " + file + ": " + error);
    failed_.insert(key);
    return {};
  }
  return CacheSurface(key, surface);
}

// A picture asked for in vain earlier in the frame no longer counts once it has been cached or has
// failed.
bool SdlRenderDevice::PicturesAwaited() const {
  return std::any_of(awaited_.begin(), awaited_.end(), [this](const std::string& key) {
    return !cache_.count(key) && !failed_.count(key);
  });
}

void SdlRenderDevice::Prepare(const std::string& file, int widthPx, int heightPx, bool soon) {
  std::string key = PictureKey(file, widthPx, heightPx);
  if (FindCached(key) || failed_.count(key)) return;  // made already: now counts as used
  // On one thread, a picture made ahead of need is a pause while the player plays (a long task
  // of the page): only what is needed soon is made there.
  if (post_ && !soon) return;
  // `soon` also puts the picture before those queued.
  workers_->Request(key, file, widthPx, heightPx, soon);
}

void SdlRenderDevice::PrepareImage(const std::string& file, int widthPx, int heightPx) {
  Prepare(file, widthPx, heightPx, false);
}

void SdlRenderDevice::PrepareImageSoon(const std::string& file, int widthPx, int heightPx) {
  Prepare(file, widthPx, heightPx, true);
}

void SdlRenderDevice::ReleaseImage(const std::string& file) {
  // The closing newline makes the whole name match: releasing a.sv leaves a.svg alone.
  const std::string prefix = "pic\n" + file + "\n";  // PictureKey's, at every size
  // Ids are collected first because FreeEntry erases from `cache_`, which would break the loop
  // over it. Entries used in this frame stay, as a queued draw may show them.
  std::vector<uint32_t> gone;
  for (const auto& [key, id] : cache_)
    if (const Entry* e = Find(Texture{id});
        e && key.starts_with(prefix) && e->lastUsedFrame != frame_)
      gone.push_back(id);
  for (uint32_t id : gone) FreeEntry(id);
}

Texture SdlRenderDevice::RenderText(const std::string& utf8, const std::string& fontFile,
                                    int pixelSize, int wrapWidthPx) {
  std::string key = TextKey(utf8, fontFile, pixelSize, wrapWidthPx);
  if (Texture t = FindCached(key)) return t;
  if (failed_.count(key)) return {};
  std::string error;
  SDL_Surface* surface = text_->Render(utf8, fontFile, pixelSize, wrapWidthPx, error);
  if (!surface) {
    // No surface and no error means there was nothing to draw; that is not a failure, so the key
    // is not barred.
    if (!error.empty()) {
      platform::Log::Error("Cannot draw text with font " + fontFile + ": " + error);
      failed_.insert(key);
    }
    return {};
  }
  ++stats_.textsRendered;
  return CacheSurface(key, surface);
}

size_t SdlRenderDevice::picturesBeingMade() const { return workers_ ? workers_->unmade() : 0; }

TextureSize SdlRenderDevice::SizeOf(Texture texture) const {
  const Entry* e = Find(texture);
  return e ? TextureSize{e->width, e->height} : TextureSize{};
}

platform::UvRect SdlRenderDevice::VisibleArea(Texture texture) const {
  const Entry* e = Find(texture);
  return e ? e->visible : platform::UvRect{};
}

bool SdlRenderDevice::IsOpaque(Texture texture) const {
  const Entry* e = Find(texture);
  return e && e->opaque;
}

// The search through the pixels runs at most once for an entry, when first asked for, and needs
// the kept surface. A fully opaque picture is answered without it.
platform::UvRect SdlRenderDevice::OpaqueArea(Texture texture) const {
  const Entry* e = Find(texture);
  if (!e) return {0, 0, 0, 0};
  if (e->opaque) return {};
  if (!e->opaqueAreaFound && e->surface) e->opaqueArea = FindOpaqueArea(e->surface);
  e->opaqueAreaFound = true;
  return e->opaqueArea;
}

TextureSize SdlRenderDevice::ImageSize(const std::string& file) {
  // LoadImage never puts off a bitmap, so its size is known on return.
  if (!IsSvgFile(file)) return SizeOf(LoadImage(file));
  auto it = svgSizes_.find(file);
  if (it != svgSizes_.end()) return it->second;
  // Reading the size from the file is tried first; rasterising merely to measure is the last
  // resort. Its result is remembered even when it is 0x0 after a failure, so the error is logged
  // once.
  if (int w = 0, h = 0; ReadSvgSize(file, w, h)) return svgSizes_[file] = {w, h};
  std::string error;
  SDL_Surface* surface = LoadPictureSurface(file, 0, 0, error);
  ++stats_.svgMeasurements;
  TextureSize size;
  if (surface) {
    size = {surface->w, surface->h};
    SDL_FreeSurface(surface);
  } else {
    platform::Log::Error("Cannot load picture " + file + ": " + error);
  }
  svgSizes_[file] = size;
  return size;
}

// The entry has no cache key, so it is outside the budget and never evicted: it lives until
// DestroyTexture or the device's end.
Texture SdlRenderDevice::CreateTexture(TextureKind kind, int width, int height) {
  if (width <= 0 || height <= 0) {
    platform::Log::Error("Cannot create a texture of size " + std::to_string(width) + "x" +
                         std::to_string(height));
    return {};
  }
  int access = kind == TextureKind::Target      ? SDL_TEXTUREACCESS_TARGET
               : kind == TextureKind::Streaming ? SDL_TEXTUREACCESS_STREAMING
                                                : SDL_TEXTUREACCESS_STATIC;
  // RGBA32 means the bytes R, G, B, A in memory on either byte order, which is what UpdateTexture
  // is given.
  uint32_t format = kind == TextureKind::Target ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
  Entry e;
  e.texture = SDL_CreateTexture(renderer_, format, access, width, height);
  if (!e.texture) {
    platform::Log::Error(std::string("Cannot create a texture: ") + SDL_GetError());
    return {};
  }
  e.width = width;
  e.height = height;
  e.kind = kind;
  e.format = format;
  return Adopt(std::move(e));
}

bool SdlRenderDevice::UpdateTexture(Texture texture, const uint8_t* rgba, int pitch) {
  DrawPending();  // a queued draw shows the texture as it was
  Entry* e = Find(texture);
  if (!e || e->kind == TextureKind::Target || !rgba) return false;
  if (e->format != SDL_PIXELFORMAT_RGBA32) {
    // A streaming texture last fed with video frames: remake it for RGBA.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STREAMING, e->width, e->height);
    // The old texture is destroyed only once the new one exists, so a failure leaves the entry as
    // it was.
    if (!t) return false;
    SDL_DestroyTexture(e->texture);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    e->texture = t;
    e->format = SDL_PIXELFORMAT_RGBA32;
  }
  // An opaque picture (a video's) is then copied where it is drawn, not blended.
  // RGBA bytes: the alpha byte is the last in memory.
  constexpr uint32_t kAlpha = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 0x000000ffu : 0xff000000u;
  // Found anew at each update, since the new pixels may differ in alpha from the last.
  e->opaque = EveryAlphaFull(rgba, pitch, e->width, e->height, kAlpha);
  return SDL_UpdateTexture(e->texture, nullptr, rgba, pitch) == 0;
}

bool SdlRenderDevice::UpdateTextureYuv(Texture texture, const uint8_t* y, int yPitch,
                                       const uint8_t* u, int uPitch, const uint8_t* v, int vPitch) {
  DrawPending();
  Entry* e = Find(texture);
  if (!e || e->kind != TextureKind::Streaming || !y || !u || !v) return false;
  // The first video frame remakes the texture as IYUV and later ones reuse it; switching between
  // RGBA and YUV costs a new texture each time.
  if (e->format != SDL_PIXELFORMAT_IYUV) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING,
                                       e->width, e->height);
    if (!t) {
      platform::Log::Error(std::string("Cannot create a video texture: ") + SDL_GetError());
      return false;
    }
    SDL_DestroyTexture(e->texture);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    e->texture = t;
    e->format = SDL_PIXELFORMAT_IYUV;
  }
  e->opaque = true;  // YUV has no alpha
  return SDL_UpdateYUVTexture(e->texture, nullptr, y, yPitch, u, uPitch, v, vPitch) == 0;
}

// Does not draw the queue, so no queued draw may still use the entry: DestroyTexture draws first,
// while eviction and ReleaseImage pass over entries used in this frame.
void SdlRenderDevice::FreeEntry(uint32_t id) {
  auto it = textures_.find(id);
  if (it == textures_.end()) return;
  if (!it->second.cacheKey.empty()) {
    cache_.erase(it->second.cacheKey);
    cachedBytes_ -= it->second.bytes;
  }
  if (target_ == id) {
    SDL_SetRenderTarget(renderer_, nullptr);
    target_ = 0;
  }
  const Entry& e = it->second;
  if (e.texture) SDL_DestroyTexture(e.texture);
  workers_->Dispose(e.surface);
  textures_.erase(it);
}

void SdlRenderDevice::DestroyTexture(Texture texture) {
  DrawPending();
  FreeEntry(texture.id);
}

// A budget set here holds for good: Present then stops fitting it to the screen.
void SdlRenderDevice::SetCacheBudget(size_t bytes) {
  budgetSet_ = true;
  cacheBudget_ = bytes;
  EvictOverBudget();
}

// Frees cached entries, longest unused first, until the budget is met. With 18 MB cached, a budget
// of 16 MB and frame 10, a 3 MB picture last used in frame 4 goes before one of frame 9, and 15 MB
// ends the loop. Entries of the current frame are never chosen, so the cache may stay over budget
// for a while.
void SdlRenderDevice::EvictOverBudget() {
  while (cachedBytes_ > cacheBudget_) {
    uint32_t oldest = 0;
    long oldestFrame = frame_;
    for (auto& [id, e] : textures_)
      if (!e.cacheKey.empty() && e.lastUsedFrame < oldestFrame) {
        oldest = id;
        oldestFrame = e.lastUsedFrame;
      }
    if (!oldest) return;  // everything cached is in use this frame
    FreeEntry(oldest);
    ++stats_.cacheEvictions;
  }
}

// No texture means the screen. A wrong one leaves the earlier target in place. Each switch drops
// the clip, so it has to be set again afterwards, also on return to the screen.
void SdlRenderDevice::SetTarget(Texture target) {
  Entry* e = target ? Find(target) : nullptr;
  if (target && (!e || e->kind != TextureKind::Target)) {
    platform::Log::Error("SetTarget: texture " + std::to_string(target.id) +
                         " is not a render target");
    return;
  }
  // Drawing into a texture may change one that a queued draw shows.
  if (e && !target_) DrawPending();
  SDL_SetRenderTarget(renderer_, e ? e->texture : nullptr);
  ApplyClip(nullptr);
  target_ = e ? target.id : 0;
}

void SdlRenderDevice::Clear(float r, float g, float b, float a) {
  ClearNow({ToByte(r), ToByte(g), ToByte(b), ToByte(a)});
}

// SDL clears the whole target whatever the clip, and writes the colour's alpha instead of
// blending.
void SdlRenderDevice::ClearNow(Rgba8 colour) {
  SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
  SDL_RenderClear(renderer_);
}

void SdlRenderDevice::SetClip(const platform::ClipRect* clip) {
  if (!clip) {
    ApplyClip(nullptr);
    return;
  }
  // A negative width or height becomes 0: an empty clip, not a missing one.
  PixelRect r{clip->x, clip->y, std::max(clip->width, 0), std::max(clip->height, 0)};
  ApplyClip(&r);
}

// Keeps `clip_` in step with the renderer's own clip, so clips should be changed through here;
// clipped() relies on it.
void SdlRenderDevice::ApplyClip(const PixelRect* clip) {
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_ = kNoClip;
    return;
  }
  SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
  SDL_RenderSetClipRect(renderer_, &r);
  clip_ = *clip;
}

bool SdlRenderDevice::clipped() const { return !IsNoClip(clip_); }

void SdlRenderDevice::DrawTriangles(Texture texture, std::span<const platform::Vertex> vertices,
                                    std::span<const int> indices) {
  if (vertices.empty() || indices.size() < 3) return;
  Entry* e = nullptr;
  if (texture) {
    e = Find(texture);
    if (!e) return;  // freed or evicted: nothing to draw with
    // Marks the entry as used, so that it is not evicted while its draw waits in the queue.
    e->lastUsedFrame = frame_;
  }
  Draw(texture, e, vertices, indices);
}

void SdlRenderDevice::DrawGeometry(SDL_Texture* texture, std::span<const platform::Vertex> vertices,
                                   std::span<const int> indices) {
  ConvertVertices(vertices);
  DrawConverted(texture, indices);
}

// Fills `scratch_`, whose memory is reused from call to call. DrawConverted draws whatever was
// converted last, so it must run before the next conversion.
void SdlRenderDevice::ConvertVertices(std::span<const platform::Vertex> vertices) {
  scratch_.clear();
  for (const platform::Vertex& v : vertices)
    scratch_.push_back(
        {{v.x, v.y}, {ToByte(v.r), ToByte(v.g), ToByte(v.b), ToByte(v.a)}, {v.u, v.v}});
}

void SdlRenderDevice::DrawConverted(SDL_Texture* texture, std::span<const int> indices) {
  if (SDL_RenderGeometry(renderer_, texture, scratch_.data(), static_cast<int>(scratch_.size()),
                         indices.data(), static_cast<int>(indices.size())) != 0)
    platform::Log::Error(std::string("Drawing triangles failed: ") + SDL_GetError());
}

// Reads the current target, or the screen, as rows of 3 bytes a pixel without padding: 4x2 pixels
// give 24 bytes. `width` and `height` are set only on success.
bool SdlRenderDevice::ReadPixels(std::vector<uint8_t>& rgb, int& width, int& height) {
  DrawPending();
  TextureSize size = OutputSize();
  if (size.width <= 0 || size.height <= 0) return false;
  rgb.resize(size_t(size.width) * size_t(size.height) * 3);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), size.width * 3) !=
      0) {
    platform::Log::Error(std::string("Reading pixels failed: ") + SDL_GetError());
    return false;
  }
  width = size.width;
  height = size.height;
  return true;
}

void SdlRenderDevice::Present() {
  // Must come before the frame advances: from then on the entries these draws use can be evicted.
  DrawPending();
  SDL_RenderPresent(renderer_);
  // Taken before UploadPrepared, which may cache an awaited picture: what counts is what the frame
  // just shown lacked.
  presentedLacking_ = PicturesAwaited();
  awaited_.clear();
  ++frame_;
  if (!budgetSet_) FitBudgetToScreen();
  UploadPrepared();
}

void SdlRenderDevice::UploadPrepared() {
  // A few a frame, and at most about a screen's worth of pixels, so that no frame uploads a
  // whole level (or two full-screen pictures) at once; they then live in the cache under its
  // budget like every other picture.
  constexpr size_t kUploadsPerFrame = 2;
  TextureSize screen = ScreenSize();
  const size_t screenBytes =
      size_t(std::max(screen.width, 1)) * size_t(std::max(screen.height, 1)) * 4;
  size_t uploads = 0, bytes = 0;
  while (uploads < kUploadsPerFrame && bytes < screenBytes) {
    // Taken one at a time, because a picture's size is known only once it is handed over. The
    // limits are checked before each, so the last one may go past `screenBytes`; failed pictures
    // count towards the two as well.
    std::vector<PictureWorkers::Finished> taken = workers_->TakeDone(1);
    if (taken.empty()) return;
    PictureWorkers::Finished& done = taken.front();
    ++uploads;
    if (IsSvgFile(done.file))
      ++stats_.svgRasterisations;
    else
      ++stats_.picturesDecoded;
    if (!done.surface) {
      platform::Log::Error("Cannot load picture " + done.file + ": " + done.error);
      failed_.insert(done.key);
      continue;
    }
    // The key was cached by another way meanwhile; a second entry would leave the first without a
    // key leading to it.
    if (cache_.count(done.key)) {
      SDL_FreeSurface(done.surface);
      continue;
    }
    bytes += size_t(done.surface->w) * size_t(done.surface->h) * 4;
    CacheSurface(done.key, done.surface);
  }
}

void SdlRenderDevice::FitBudgetToScreen() {
  // A few screens' worth of pixels: the screen showing, the next level's pictures made ahead,
  // the level grid's cells and the dialogs.
  constexpr size_t kScreens = 10;
  constexpr size_t kLeast = size_t{16} << 20;
  TextureSize screen = ScreenSize();
  // At 1920x1080 this is 10 * 8294400 = 82944000 bytes; at 640x480 it would be 12288000, so the
  // least, 16777216, applies.
  size_t bytes = std::max(kLeast, kScreens * size_t(std::max(screen.width, 0)) *
                                      size_t(std::max(screen.height, 0)) * 4);
  // Present calls this every frame, so a resized window is followed, and an unchanged one costs
  // nothing more.
  if (bytes == cacheBudget_) return;
  cacheBudget_ = bytes;
  EvictOverBudget();
}

bool SdlRenderDevice::WritePng(const std::string& path, const uint8_t* rgb, int width, int height) {
  if (!rgb || width <= 0 || height <= 0) return false;
  // The surface borrows the caller's pixels, with rows of width * 3 bytes; freeing it leaves them
  // alone.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(rgb), width, height, 24, width * 3, SDL_PIXELFORMAT_RGB24);
  if (!surface) {
    platform::Log::Error(std::string("Cannot make a picture to save: ") + SDL_GetError());
    return false;
  }
  std::string error = WritePngFile(path, surface);
  SDL_FreeSurface(surface);
  if (error.empty()) return true;
  platform::Log::Error("Cannot write PNG " + path + ": " + error);
  return false;
}

}  // namespace backends::sdl
