// What a pixel costs on the software renderer's screen, drawn by SDL's software renderer and by
// the software device's own blending (backends/sdl/software/software_blend.h): a colour blended
// over the whole 720 x 1280 screen (a dialog's backdrop), and a picture of the win dialog's
// board's size (620 x 676, with clear corners) faded and blended over it. The `per_pixel` counter
// is the time of one pixel.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdint>

#include "backends/sdl/sdl_system.h"
#include "backends/sdl/software/software_blend.h"

namespace {

using namespace backends::sdl;

constexpr int kWidth = 720, kHeight = 1280;
constexpr int kPictureWidth = 620, kPictureHeight = 676;
constexpr Rgba8 kBackdrop{0, 0, 0, 128};
constexpr Rgba8 kFade{255, 255, 255, 200};

ArgbPixels PixelsOf(SDL_Surface* s) {
  return {static_cast<uint32_t*>(s->pixels), s->pitch, s->w, s->h};
}

SDL_Surface* NewSurface(int width, int height) {
  return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
}

// A board: opaque colours with clear rounded-off corners, so that blending has alpha to mix.
SDL_Surface* Board() {
  SDL_Surface* s = NewSurface(kPictureWidth, kPictureHeight);
  const int corner = 40;
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      int dx = x < corner ? corner - x : x >= s->w - corner ? x - (s->w - corner - 1) : 0;
      int dy = y < corner ? corner - y : y >= s->h - corner ? y - (s->h - corner - 1) : 0;
      uint32_t alpha = dx * dx + dy * dy > corner * corner ? 0 : 255;
      row[x] = alpha << 24 | uint32_t(x & 0xff) << 16 | uint32_t(y & 0xff) << 8 | 0x80;
    }
  }
  return s;
}

// The screen and SDL's software renderer drawing on it.
struct Screen {
  SdlSystem sdl{VideoMode::Offscreen};
  SDL_Surface* surface = NewSurface(kWidth, kHeight);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  Screen() {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_FillRect(surface, nullptr, 0xff336699);
  }
  ~Screen() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  bool ok(benchmark::State& state) const {
    if (sdl.ok() && surface && renderer) return true;
    state.SkipWithError(SDL_GetError());
    return false;
  }
};

void PerPixel(benchmark::State& state, int pixels) {
  state.counters["per_pixel"] = benchmark::Counter(
      pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FillSdl(benchmark::State& state) {
  Screen screen;
  if (!screen.ok(state)) return;
  SDL_SetRenderDrawColor(screen.renderer, kBackdrop.r, kBackdrop.g, kBackdrop.b, kBackdrop.a);
  for (auto _ : state) {
    SDL_RenderFillRect(screen.renderer, nullptr);
    SDL_RenderFlush(screen.renderer);
  }
  PerPixel(state, kWidth * kHeight);
}
BENCHMARK(BM_FillSdl);

void BM_FillDevice(benchmark::State& state) {
  Screen screen;
  if (!screen.ok(state)) return;
  const PixelRect all{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    BlendFill(PixelsOf(screen.surface), all, all, kBackdrop);
    benchmark::ClobberMemory();
  }
  PerPixel(state, kWidth * kHeight);
}
BENCHMARK(BM_FillDevice);

void BM_FadedPictureSdl(benchmark::State& state) {
  Screen screen;
  if (!screen.ok(state)) return;
  SDL_Surface* board = Board();
  SDL_Texture* texture = SDL_CreateTextureFromSurface(screen.renderer, board);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(texture, kFade.a);
  const SDL_Rect to{50, 300, kPictureWidth, kPictureHeight};
  for (auto _ : state) {
    SDL_RenderCopy(screen.renderer, texture, nullptr, &to);
    SDL_RenderFlush(screen.renderer);
  }
  PerPixel(state, kPictureWidth * kPictureHeight);
  SDL_DestroyTexture(texture);
  SDL_FreeSurface(board);
}
BENCHMARK(BM_FadedPictureSdl);

void BM_FadedPictureDevice(benchmark::State& state) {
  Screen screen;
  if (!screen.ok(state)) return;
  SDL_Surface* board = Board();
  const PixelRect all{0, 0, kWidth, kHeight};
  const PixelRect to{50, 300, kPictureWidth, kPictureHeight};
  for (auto _ : state) {
    BlendCopy(PixelsOf(screen.surface), to, all, PixelsOf(board), 0, 0, kFade);
    benchmark::ClobberMemory();
  }
  PerPixel(state, kPictureWidth * kPictureHeight);
  SDL_FreeSurface(board);
}
BENCHMARK(BM_FadedPictureDevice);

}  // namespace
