#include "backends/sdl/sdl_render_device.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <thread>
#include <vector>

#include "backends/sdl/picture_loader.h"
#include "backends/sdl/png_file.h"
#include "backends/sdl/text_rasteriser.h"
#include "platform/log.h"

namespace backends::sdl {
namespace {

using platform::Texture;
using platform::TextureKind;
using platform::TextureSize;

Uint8 ToByte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The clip of a target with none: everything.
constexpr PixelRect kNoClip{0, 0, INT32_MAX, INT32_MAX};

bool IsNoClip(const PixelRect& clip) {
  return clip.x == kNoClip.x && clip.y == kNoClip.y && clip.w == kNoClip.w && clip.h == kNoClip.h;
}

std::string PictureKey(const std::string& file, int w, int h) {
  if (!IsSvgFile(file)) w = h = 0;  // bitmaps are the same at every size
  return "pic\n" + file + "\n" + std::to_string(std::max(w, 0)) + "x" +
         std::to_string(std::max(h, 0));
}

std::string TextKey(const std::string& utf8, const std::string& font, int size, int wrap) {
  return "txt\n" + font + "\n" + std::to_string(size) + "\n" + std::to_string(wrap) + "\n" + utf8;
}

// The pixels of a 32-bit surface, for the blending in software_blend.h.
ArgbPixels PixelsOf(const SDL_Surface& s) {
  return {static_cast<uint32_t*>(s.pixels), s.pitch, s.w, s.h};
}

// Whether SDL would make a texture it scales smoothly now, as it reads its hint.
bool SmoothScaling() {
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
  if (!hint || SDL_strcasecmp(hint, "nearest") == 0) return false;
  return SDL_strcasecmp(hint, "linear") == 0 || SDL_strcasecmp(hint, "best") == 0 ||
         SDL_atoi(hint) != 0;
}

// Narrows a copy of texels `from` onto pixels `to` to the picture's visible part, with a texel
// of its clear margin so that a stretch still blends its edges with clear pixels. An unscaled
// copy keeps its texels where they were. False when nothing of it is visible.
bool TrimToVisible(const platform::UvRect& visible, int width, int height, SDL_Rect& from,
                   PixelRect& to) {
  if (from.w <= 0 || from.h <= 0) return true;
  auto narrow = [](int& texel, int& texels, int& pixel, int& pixels, float v0, float v1, int size) {
    int first = std::max(texel, int(std::floor(v0 * float(size))) - 1);
    int end = std::min(texel + texels, int(std::ceil(v1 * float(size))) + 1);
    if (first >= end) return false;
    double scale = double(pixels) / texels;
    int p0 = int(std::lround((first - texel) * scale)),
        p1 = int(std::lround((end - texel) * scale));
    if (p0 >= p1) return false;
    pixel += p0;
    pixels = p1 - p0;
    texel = first;
    texels = end - first;
    return true;
  };
  return narrow(from.x, from.w, to.x, to.w, visible.u0, visible.u1, width) &&
         narrow(from.y, from.h, to.y, to.h, visible.v0, visible.v1, height);
}

}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window)
    : renderer_(renderer),
      surface_(surface),
      window_(window),
      clip_(kNoClip),
      text_(std::make_unique<TextRasteriser>()) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  FitBudgetToScreen();
  workers_ = std::make_unique<PictureWorkers>(WorkerThreads(), nullptr);
}

// Two rasterising threads at most: the machine also runs the game, and a phone has few cores.
// A browser build without threads has none: each picture is then made when it is first drawn.
int SdlRenderDevice::WorkerThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 0;
#else
  return std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 2);
#endif
}

void SdlRenderDevice::SetPictureCache(const std::string& folder) {
  workers_.reset();  // the jobs under way finish first
  diskCache_ = std::make_unique<PictureDiskCache>(folder);
  diskCache_->RemoveStaleTemporaryFiles();
  workers_ = std::make_unique<PictureWorkers>(WorkerThreads(), diskCache_.get());
}

SdlRenderDevice::~SdlRenderDevice() {
  workers_.reset();
  for (auto& [id, e] : textures_) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.surface) SDL_FreeSurface(e.surface);
  }
  text_.reset();
  SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::CreateOffscreen(int width, int height) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    platform::Log::Error(std::string("Cannot create the offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    platform::Log::Error(std::string("Cannot create the software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::make_unique<SdlRenderDevice>(renderer, surface);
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

Texture SdlRenderDevice::Adopt(SDL_Texture* texture, TextureKind kind, int w, int h,
                               uint32_t format) {
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  uint32_t id = nextId_++;
  Entry& e = textures_[id];
  e.texture = texture;
  e.width = w;
  e.height = h;
  e.kind = kind;
  e.format = format;
  e.lastUsedFrame = frame_;
  return Texture{id};
}

Texture SdlRenderDevice::FindCached(const std::string& key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return {};
  Entry* e = Find(Texture{it->second});
  if (!e) return {};
  e->lastUsedFrame = frame_;
  return Texture{it->second};
}

// Every pixel has full alpha (a surface without alpha counts as opaque).
bool SdlRenderDevice::IsOpaqueSurface(SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  if (f->Amask == 0) return true;
  if (f->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return false;
  return EveryAlphaFull(surface->pixels, surface->pitch, surface->w, surface->h, f->Amask);
}

// Every one of width x height 32-bit pixels has all of `alpha`'s bits set.
bool SdlRenderDevice::EveryAlphaFull(const void* pixels, int pitch, int width, int height,
                                     uint32_t alpha) {
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) +
                                                        size_t(y) * size_t(pitch));
    uint32_t all = alpha;
    for (int x = 0; x < width; ++x) all &= row[x];
    if (all != alpha) return false;
  }
  return true;
}

// The bounds of the pixels with any alpha, and each row's: searched from both ends of a row, so
// that each pixel is looked at once at most.
platform::UvRect SdlRenderDevice::FindVisible(SDL_Surface* surface, std::vector<RowExtent>& rows) {
  rows.clear();
  const SDL_PixelFormat* f = surface->format;
  if (f->Amask == 0 || f->BytesPerPixel != 4 || SDL_MUSTLOCK(surface) || surface->w <= 0 ||
      surface->h <= 0)
    return {};
  const Uint32 alpha = f->Amask;
  const int w = surface->w;
  rows.resize(size_t(surface->h));
  int left = w, right = 0, top = -1, bottom = -1;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      y * surface->pitch);
    int l = 0, r = w;
    while (l < w && (row[l] & alpha) == 0) ++l;
    if (l == w) continue;
    while ((row[r - 1] & alpha) == 0) --r;
    rows[size_t(y)] = {l, r};
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, l);
    right = std::max(right, r);
  }
  if (top < 0) {  // nothing visible: left as it is
    rows.clear();
    return {};
  }
  float fw = float(w), fh = float(surface->h);
  return {float(left) / fw, float(top) / fh, float(right) / fw, float(bottom + 1) / fh};
}

Texture SdlRenderDevice::CacheSurface(const std::string& key, SDL_Surface* surface) {
  const int w = surface->w, h = surface->h;
  bool opaque = IsOpaqueSurface(surface);
  std::vector<RowExtent> rows;
  platform::UvRect visible = opaque ? platform::UvRect{} : FindVisible(surface, rows);
  // The software renderer's pictures stay the surfaces they were made as: the device draws them
  // itself, and a texture (a new surface, its memory touched for the first time and cleared,
  // and a copy: 1.5 ms for a level's picture, 3-5 ms for a screen-sized one) is made only when
  // SDL must draw one (see TextureOf).
  SDL_Texture* texture = nullptr;
  SDL_Surface* pixels = nullptr;
  if (software_) {
    pixels = surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface)
                 ? surface
                 : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (pixels != surface) workers_->Dispose(surface);
  } else {
    texture = SDL_CreateTextureFromSurface(renderer_, surface);
    workers_->Dispose(surface);  // freeing a large one costs the main thread a few tenths of a ms
  }
  if (!texture && !pixels) {
    platform::Log::Error(std::string("Cannot create a texture: ") + SDL_GetError());
    failed_.insert(key);
    return {};
  }
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  if (texture) SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
  Texture t = Adopt(texture, TextureKind::Static, w, h, format);
  Entry& e = textures_[t.id];
  e.surface = pixels;
  e.smooth = SmoothScaling();
  e.cacheKey = key;
  e.bytes = size_t(w) * size_t(h) * 4;
  e.opaque = opaque;
  e.visible = visible;
  e.rows = std::move(rows);
  cache_[key] = t.id;
  cachedBytes_ += e.bytes;
  EvictOverBudget();
  return t;
}

// The texture SDL draws an entry with, made from its pixels the first time it is needed.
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

Texture SdlRenderDevice::LoadImage(const std::string& file, int widthPx, int heightPx) {
  std::string key = PictureKey(file, widthPx, heightPx);
  if (Texture t = FindCached(key)) return t;
  if (failed_.count(key)) return {};
  std::string error;
  bool prepared = false;
  SDL_Surface* surface = workers_->Take(key, prepared, error);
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

void SdlRenderDevice::Prepare(const std::string& file, int widthPx, int heightPx, bool soon) {
  std::string key = PictureKey(file, widthPx, heightPx);
  if (FindCached(key) || failed_.count(key)) return;  // made already: now counts as used
  workers_->Request(key, file, widthPx, heightPx, soon);
}

void SdlRenderDevice::PrepareImage(const std::string& file, int widthPx, int heightPx) {
  Prepare(file, widthPx, heightPx, false);
}

void SdlRenderDevice::PrepareImageSoon(const std::string& file, int widthPx, int heightPx) {
  Prepare(file, widthPx, heightPx, true);
}

void SdlRenderDevice::ReleaseImage(const std::string& file) {
  const std::string prefix = "pic\n" + file + "\n";  // PictureKey's, at every size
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

TextureSize SdlRenderDevice::ImageSize(const std::string& file) {
  if (!IsSvgFile(file)) return SizeOf(LoadImage(file));
  auto it = svgSizes_.find(file);
  if (it != svgSizes_.end()) return it->second;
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

Texture SdlRenderDevice::CreateTexture(TextureKind kind, int width, int height) {
  if (width <= 0 || height <= 0) {
    platform::Log::Error("Cannot create a texture of size " + std::to_string(width) + "x" +
                         std::to_string(height));
    return {};
  }
  int access = kind == TextureKind::Target      ? SDL_TEXTUREACCESS_TARGET
               : kind == TextureKind::Streaming ? SDL_TEXTUREACCESS_STREAMING
                                                : SDL_TEXTUREACCESS_STATIC;
  uint32_t format = kind == TextureKind::Target ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
  SDL_Texture* texture = SDL_CreateTexture(renderer_, format, access, width, height);
  if (!texture) {
    platform::Log::Error(std::string("Cannot create a texture: ") + SDL_GetError());
    return {};
  }
  return Adopt(texture, kind, width, height, format);
}

bool SdlRenderDevice::UpdateTexture(Texture texture, const uint8_t* rgba, int pitch) {
  DrawQueued();  // a queued draw shows the texture as it was
  Entry* e = Find(texture);
  if (!e || e->kind == TextureKind::Target || !rgba) return false;
  if (e->format != SDL_PIXELFORMAT_RGBA32) {
    // A streaming texture last fed with video frames: remake it for RGBA.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STREAMING, e->width, e->height);
    if (!t) return false;
    SDL_DestroyTexture(e->texture);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    e->texture = t;
    e->format = SDL_PIXELFORMAT_RGBA32;
  }
  // An opaque picture (a video's) is then copied where it is drawn, not blended.
  // RGBA bytes: the alpha byte is the last in memory.
  constexpr uint32_t kAlpha = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 0x000000ffu : 0xff000000u;
  e->opaque = EveryAlphaFull(rgba, pitch, e->width, e->height, kAlpha);
  return SDL_UpdateTexture(e->texture, nullptr, rgba, pitch) == 0;
}

bool SdlRenderDevice::UpdateTextureYuv(Texture texture, const uint8_t* y, int yPitch,
                                       const uint8_t* u, int uPitch, const uint8_t* v, int vPitch) {
  DrawQueued();
  Entry* e = Find(texture);
  if (!e || e->kind != TextureKind::Streaming || !y || !u || !v) return false;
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
  DrawQueued();
  FreeEntry(texture.id);
}

void SdlRenderDevice::SetCacheBudget(size_t bytes) {
  budgetSet_ = true;
  cacheBudget_ = bytes;
  EvictOverBudget();
}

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

void SdlRenderDevice::SetTarget(Texture target) {
  Entry* e = target ? Find(target) : nullptr;
  if (target && (!e || e->kind != TextureKind::Target)) {
    platform::Log::Error("SetTarget: texture " + std::to_string(target.id) +
                         " is not a render target");
    return;
  }
  // Drawing into a texture may change one that a queued draw shows.
  if (e && !target_) DrawQueued();
  SDL_SetRenderTarget(renderer_, e ? e->texture : nullptr);
  ApplyClip(nullptr);
  target_ = e ? target.id : 0;
}

void SdlRenderDevice::Clear(float r, float g, float b, float a) {
  Rgba8 colour{ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
  if (software_ && !target_)
    screenQueue_.AddClear(colour);
  else
    ClearNow(colour);
}

void SdlRenderDevice::ClearNow(Rgba8 colour) {
  SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
  SDL_RenderClear(renderer_);
}

void SdlRenderDevice::SetClip(const platform::ClipRect* clip) {
  if (!clip) {
    ApplyClip(nullptr);
    return;
  }
  PixelRect r{clip->x, clip->y, std::max(clip->width, 0), std::max(clip->height, 0)};
  ApplyClip(&r);
}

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

void SdlRenderDevice::DrawTriangles(Texture texture, std::span<const platform::Vertex> vertices,
                                    std::span<const int> indices) {
  if (vertices.empty() || indices.size() < 3) return;
  Entry* e = nullptr;
  if (texture) {
    e = Find(texture);
    if (!e) return;  // freed or evicted: nothing to draw with
    e->lastUsedFrame = frame_;
  }
  if (software_ && !target_) {
    screenQueue_.AddDraw(texture.id, !e || e->opaque, vertices, indices,
                         IsNoClip(clip_) ? nullptr : &clip_, ScreenSize());
    return;
  }
  DrawNow(e, vertices, indices);
}

void SdlRenderDevice::DrawNow(Entry* e, std::span<const platform::Vertex> vertices,
                              std::span<const int> indices) {
  if (software_)
    DrawSoftware(e, vertices, indices);
  else
    Geometry(e ? TextureOf(*e) : nullptr, vertices,
             indices.first(indices.size() - indices.size() % 3));
}

void SdlRenderDevice::DrawQueued() {
  if (screenQueue_.empty()) return;
  const PixelRect clip = clip_;
  screenQueue_.Drain([&](const ScreenDrawQueue::Draw& d, std::span<const platform::Vertex> vertices,
                         std::span<const int> indices) {
    if (d.clear) {
      ClearNow(d.colour);
      return;
    }
    Entry* e = d.texture ? Find(Texture{d.texture}) : nullptr;
    if (d.texture && !e) return;
    ApplyClip(d.clipped ? &d.clip : nullptr);
    DrawNow(e, vertices, indices);
  });
  ApplyClip(IsNoClip(clip) ? nullptr : &clip);
}

void SdlRenderDevice::Geometry(SDL_Texture* texture, std::span<const platform::Vertex> vertices,
                               std::span<const int> indices) {
  scratch_.clear();
  for (const platform::Vertex& v : vertices)
    scratch_.push_back(
        {{v.x, v.y}, {ToByte(v.r), ToByte(v.g), ToByte(v.b), ToByte(v.a)}, {v.u, v.v}});
  if (SDL_RenderGeometry(renderer_, texture, scratch_.data(), static_cast<int>(scratch_.size()),
                         indices.data(), static_cast<int>(indices.size())) != 0)
    platform::Log::Error(std::string("Drawing triangles failed: ") + SDL_GetError());
}

void SdlRenderDevice::DrawSoftware(Entry* texture, std::span<const platform::Vertex> vertices,
                                   std::span<const int> indices) {
  TextureSize textureSize = texture ? TextureSize{texture->width, texture->height} : TextureSize{};
  bool mapTextures = texture && texture->surface && ScreenPixels().data;
  softwareGeometry_.Build(vertices, indices, textureSize, OutputSize(), mapTextures);
  const auto& g = softwareGeometry_;
  for (const SoftwareGeometry::Step& step : g.steps) {
    if (step.isRect)
      CopyRect(texture, step.rect);
    else if (step.isSpans)
      FillSpans(std::span<const Span>(g.spans).subspan(step.firstSpan, step.spanCount),
                step.rect.colour);
    else if (step.isMapped && texture)  // mapped steps are made only for a texture
      DrawMapped(*texture, std::span<const Span>(g.spans).subspan(step.firstSpan, step.spanCount),
                 step.map, step.rect.colour);
    else
      Geometry(texture ? TextureOf(*texture) : nullptr, g.vertices,
               std::span<const int>(g.indices).subspan(step.firstIndex, step.indexCount));
  }
}

// The pixels the software renderer draws on when they can be written here directly: the screen
// (not a render target) of a software renderer, with everything queued before drawn.
ArgbPixels SdlRenderDevice::ScreenPixels() {
  if (!software_ || target_) return {};
  SDL_Surface* s = surface_ ? surface_ : window_ ? SDL_GetWindowSurface(window_) : nullptr;
  if (!s || SDL_MUSTLOCK(s) || s->format->BytesPerPixel != 4 || s->format->Rmask != 0xff0000 ||
      s->format->Gmask != 0xff00 || s->format->Bmask != 0xff)
    return {};
  SDL_RenderFlush(renderer_);
  return PixelsOf(*s);
}

void SdlRenderDevice::FillSpans(std::span<const Span> spans, const platform::Vertex& c) {
  if (spans.empty()) return;
  if (ArgbPixels screen = ScreenPixels(); screen.data) {
    BlendRows(screen, spans, clip_, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
    return;
  }
  rects_.clear();
  for (const Span& s : spans) rects_.push_back({float(s.x), float(s.y), float(s.width), 1});
  SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
  SDL_RenderFillRectsF(renderer_, rects_.data(), static_cast<int>(rects_.size()));
}

// Turned or slanted pictures: each pixel takes its texel through the triangle's mapping.
void SdlRenderDevice::DrawMapped(const Entry& texture, std::span<const Span> spans,
                                 const TexelMap& map, const platform::Vertex& c) {
  ArgbPixels screen = ScreenPixels();
  if (!screen.data || !texture.surface) return;
  BlendMappedRows(screen, spans, clip_, PixelsOf(*texture.surface), map,
                  {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
}

// The software renderer's pictures copied onto the screen, as it would copy them but faster: with
// a colour (its general per-pixel path), scaled (it copies the picture, stretches the copy into
// a new surface and blends that; here each row is stretched as it is blended), or with clear
// parts in their rows (it blends every pixel of the rectangle). False: SDL must draw it.
bool SdlRenderDevice::CopyOnScreen(const Entry& texture, const SDL_Rect& from, PixelRect to,
                                   Rgba8 colour) {
  bool scaled = from.w != to.w || from.h != to.h;
  if (!texture.surface || (scaled && (!texture.smooth || to.w <= 0 || to.h <= 0))) return false;
  ArgbPixels screen = ScreenPixels();
  // A stretch is made whole, so only of a picture wholly on the screen and inside the clip.
  if (!screen.data ||
      (scaled &&
       (to.x < std::max(0, clip_.x) || to.y < std::max(0, clip_.y) ||
        int64_t(to.x) + to.w > std::min<int64_t>(screen.width, int64_t(clip_.x) + clip_.w) ||
        int64_t(to.y) + to.h > std::min<int64_t>(screen.height, int64_t(clip_.y) + clip_.h))))
    return false;
  // Only the picture's visible part: its clear margins would cost pixels and show nothing.
  SDL_Rect visible = from;
  if (!TrimToVisible(texture.visible, texture.width, texture.height, visible, to)) return true;
  ArgbPixels picture = PixelsOf(*texture.surface);
  if (scaled)
    BlendStretch(screen, to, clip_, picture, {visible.x, visible.y, visible.w, visible.h}, colour,
                 texture.rows);
  else
    BlendCopy(screen, to, clip_, picture, visible.x, visible.y, colour, texture.rows);
  return true;
}

void SdlRenderDevice::CopyRect(Entry* texture, const QuadRect& q) {
  const platform::Vertex& c = q.colour;
  SDL_FRect dst{q.x, q.y, q.width, q.height};
  Rgba8 colour{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  if (!texture) {
    if (ArgbPixels screen = ScreenPixels(); screen.data) {
      BlendFill(screen, {int(q.x), int(q.y), std::max(int(q.width), 1), std::max(int(q.height), 1)},
                clip_, colour);
      return;
    }
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRectF(renderer_, &dst);
    return;
  }
  float x0 = q.u0 * float(texture->width), x1 = q.u1 * float(texture->width);
  float y0 = q.v0 * float(texture->height), y1 = q.v1 * float(texture->height);
  int flip = (x0 > x1 ? SDL_FLIP_HORIZONTAL : 0) | (y0 > y1 ? SDL_FLIP_VERTICAL : 0);
  int left = int(std::lround(std::min(x0, x1))), top = int(std::lround(std::min(y0, y1)));
  SDL_Rect src{left, top, std::max(1, int(std::lround(std::max(x0, x1))) - left),
               std::max(1, int(std::lround(std::max(y0, y1))) - top)};
  PixelRect to{int(q.x), int(q.y), int(q.width), int(q.height)};
  if (!flip && CopyOnScreen(*texture, src, to, colour)) return;
  // Only the visible part of a picture copied pixel for pixel: its clear margins show nothing.
  if (software_ && !flip && src.w == to.w && src.h == to.h) {
    SDL_Rect visible = src;
    if (!TrimToVisible(texture->visible, texture->width, texture->height, visible, to)) return;
    dst.x += float(visible.x - src.x);
    dst.y += float(visible.y - src.y);
    dst.w = float(visible.w);
    dst.h = float(visible.h);
    src = visible;
  }
  SDL_Texture* t = TextureOf(*texture);
  if (!t) return;
  SDL_SetTextureColorMod(t, colour.r, colour.g, colour.b);
  SDL_SetTextureAlphaMod(t, colour.a);
  // An opaque picture drawn opaque replaces what is below: a plain copy, no blending.
  bool replace = texture->opaque && colour.a == 255;
  if (replace) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  if (flip)
    SDL_RenderCopyExF(renderer_, t, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  else
    SDL_RenderCopyF(renderer_, t, &src, &dst);
  SDL_SetTextureColorMod(t, 255, 255, 255);
  SDL_SetTextureAlphaMod(t, 255);
  if (replace) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
}

bool SdlRenderDevice::ReadPixels(std::vector<uint8_t>& rgb, int& width, int& height) {
  DrawQueued();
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
  DrawQueued();
  SDL_RenderPresent(renderer_);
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
  size_t bytes = std::max(kLeast, kScreens * size_t(std::max(screen.width, 0)) *
                                      size_t(std::max(screen.height, 0)) * 4);
  if (bytes == cacheBudget_) return;
  cacheBudget_ = bytes;
  EvictOverBudget();
}

bool SdlRenderDevice::WritePng(const std::string& path, const uint8_t* rgb, int width, int height) {
  if (!rgb || width <= 0 || height <= 0) return false;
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
