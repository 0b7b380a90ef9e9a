#include "backends/sdl/software/software_render_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/log.h"

namespace backends::sdl {
namespace {

using platform::Texture;
using platform::TextureSize;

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

SoftwareRenderDevice::SoftwareRenderDevice(SDL_Renderer* renderer, SDL_Window* window)
    : SoftwareRenderDevice(renderer, nullptr, window) {}

SoftwareRenderDevice::SoftwareRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface,
                                           SDL_Window* window)
    : SdlRenderDevice(renderer, surface), surface_(surface), window_(window) {}

SoftwareRenderDevice::~SoftwareRenderDevice() = default;

std::unique_ptr<SoftwareRenderDevice> SoftwareRenderDevice::CreateOffscreen(int width, int height) {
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
  return std::unique_ptr<SoftwareRenderDevice>(
      new SoftwareRenderDevice(renderer, surface, nullptr));
}

// Pictures stay the surfaces they were made as: the device draws them itself, and a texture
// (new memory touched for the first time, cleared, and a copy, which would lengthen the frame a
// picture comes in; docs/performance.md) is made only when SDL must draw one (see TextureOf).
bool SoftwareRenderDevice::Keep(SDL_Surface* made, Entry& e) {
  e.surface = made->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(made)
                  ? made
                  : SDL_ConvertSurfaceFormat(made, SDL_PIXELFORMAT_ARGB8888, 0);
  if (e.surface != made) LetGo(made);
  e.format = SDL_PIXELFORMAT_ARGB8888;
  e.smooth = SmoothScaling();
  return e.surface != nullptr;
}

void SoftwareRenderDevice::Clear(float r, float g, float b, float a) {
  if (drawingOnScreen())
    screenQueue_.AddClear({ToByte(r), ToByte(g), ToByte(b), ToByte(a)});
  else
    SdlRenderDevice::Clear(r, g, b, a);
}

void SoftwareRenderDevice::Draw(Texture texture, Entry* e,
                                std::span<const platform::Vertex> vertices,
                                std::span<const int> indices) {
  if (drawingOnScreen())
    screenQueue_.AddDraw(texture.id, !e || e->opaque, vertices, indices,
                         clipped() ? &clip() : nullptr, ScreenSize());
  else
    DrawNow(e, vertices, indices);
}

void SoftwareRenderDevice::DrawPending() {
  if (screenQueue_.empty()) return;
  const std::optional<PixelRect> kept = clipped() ? std::optional(clip()) : std::nullopt;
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
  ApplyClip(kept ? &*kept : nullptr);
}

void SoftwareRenderDevice::DrawNow(Entry* texture, std::span<const platform::Vertex> vertices,
                                   std::span<const int> indices) {
  TextureSize textureSize = texture ? TextureSize{texture->width, texture->height} : TextureSize{};
  bool mapTextures = texture && texture->surface && ScreenPixels().data;
  geometry_.Build(vertices, indices, textureSize, OutputSize(), mapTextures);
  const auto& g = geometry_;
  // The vertices are converted once for all the runs SDL draws (a long line has thousands).
  bool converted = false;
  for (const SoftwareGeometry::Step& step : g.steps) {
    if (step.isRect)
      CopyRect(texture, step.rect);
    else if (step.isSpans)
      FillSpans(std::span<const Span>(g.spans).subspan(step.firstSpan, step.spanCount),
                step.rect.colour);
    else if (step.isMapped && texture)  // mapped steps are made only for a texture
      DrawMapped(*texture, std::span<const Span>(g.spans).subspan(step.firstSpan, step.spanCount),
                 step.map, step.rect.colour);
    else {
      if (!converted) ConvertVertices(g.vertices);
      converted = true;
      DrawConverted(texture ? TextureOf(*texture) : nullptr,
                    std::span<const int>(g.indices).subspan(step.firstIndex, step.indexCount));
    }
  }
}

// The pixels drawn on when they can be written here directly: the screen's (not a render
// target's), with everything SDL has queued before drawn.
ArgbPixels SoftwareRenderDevice::ScreenPixels() {
  if (!drawingOnScreen()) return {};
  SDL_Surface* s = surface_ ? surface_ : window_ ? SDL_GetWindowSurface(window_) : nullptr;
  if (!s || SDL_MUSTLOCK(s) || s->format->BytesPerPixel != 4 || s->format->Rmask != 0xff0000 ||
      s->format->Gmask != 0xff00 || s->format->Bmask != 0xff)
    return {};
  SDL_RenderFlush(renderer());
  return PixelsOf(*s);
}

void SoftwareRenderDevice::FillSpans(std::span<const Span> spans, const platform::Vertex& c) {
  if (spans.empty()) return;
  if (ArgbPixels screen = ScreenPixels(); screen.data) {
    BlendRows(screen, spans, clip(), {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
    return;
  }
  rects_.clear();
  for (const Span& s : spans) rects_.push_back({float(s.x), float(s.y), float(s.width), 1});
  SDL_SetRenderDrawColor(renderer(), ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
  SDL_RenderFillRectsF(renderer(), rects_.data(), static_cast<int>(rects_.size()));
}

// Turned or slanted pictures: each pixel takes its texel through the triangle's mapping.
void SoftwareRenderDevice::DrawMapped(const Entry& texture, std::span<const Span> spans,
                                      const TexelMap& map, const platform::Vertex& c) {
  ArgbPixels screen = ScreenPixels();
  if (!screen.data || !texture.surface) return;
  BlendMappedRows(screen, spans, clip(), PixelsOf(*texture.surface), map,
                  {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
}

// Pictures copied onto the screen as the renderer would copy them, but faster: with a colour
// (its general per-pixel path), scaled (it copies the picture, stretches the copy into a new
// surface and blends that; here each row is stretched as it is blended), or with clear parts in
// their rows (it blends every pixel of the rectangle). False: SDL must draw it.
bool SoftwareRenderDevice::CopyOnScreen(const Entry& texture, const SDL_Rect& from, PixelRect to,
                                        Rgba8 colour) {
  bool scaled = from.w != to.w || from.h != to.h;
  if (!texture.surface || (scaled && (!texture.smooth || to.w <= 0 || to.h <= 0))) return false;
  ArgbPixels screen = ScreenPixels();
  const PixelRect& c = clip();
  // A stretch is made whole, so only of a picture wholly on the screen and inside the clip.
  if (!screen.data ||
      (scaled && (to.x < std::max(0, c.x) || to.y < std::max(0, c.y) ||
                  int64_t(to.x) + to.w > std::min<int64_t>(screen.width, int64_t(c.x) + c.w) ||
                  int64_t(to.y) + to.h > std::min<int64_t>(screen.height, int64_t(c.y) + c.h))))
    return false;
  // Only the picture's visible part: its clear margins would cost pixels and show nothing.
  SDL_Rect visible = from;
  if (!TrimToVisible(texture.visible, texture.width, texture.height, visible, to)) return true;
  ArgbPixels picture = PixelsOf(*texture.surface);
  if (scaled)
    BlendStretch(screen, to, c, picture, {visible.x, visible.y, visible.w, visible.h}, colour,
                 texture.rows);
  else
    BlendCopy(screen, to, c, picture, visible.x, visible.y, colour, texture.rows);
  return true;
}

void SoftwareRenderDevice::CopyRect(Entry* texture, const QuadRect& q) {
  const platform::Vertex& c = q.colour;
  SDL_FRect dst{q.x, q.y, q.width, q.height};
  Rgba8 colour{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  if (!texture) {
    if (ArgbPixels screen = ScreenPixels(); screen.data) {
      BlendFill(screen, {int(q.x), int(q.y), std::max(int(q.width), 1), std::max(int(q.height), 1)},
                clip(), colour);
      return;
    }
    SDL_SetRenderDrawColor(renderer(), colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRectF(renderer(), &dst);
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
  if (!flip && src.w == to.w && src.h == to.h) {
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
    SDL_RenderCopyExF(renderer(), t, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  else
    SDL_RenderCopyF(renderer(), t, &src, &dst);
  SDL_SetTextureColorMod(t, 255, 255, 255);
  SDL_SetTextureAlphaMod(t, 255);
  if (replace) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
}

}  // namespace backends::sdl
