// Blending done straight into pixels gives what SDL's software renderer gives for the same fill
// or copy (exactly, but for a plain copy): over random pixels, with every kind of alpha, clipped,
// partly off the target, and rows whose length is not a multiple of four.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "backends/sdl/software/software_blend.h"

namespace {

using backends::sdl::ArgbPixels;
using backends::sdl::BlendCopy;
using backends::sdl::BlendFill;
using backends::sdl::BlendMappedRows;
using backends::sdl::BlendRows;
using backends::sdl::BlendStretch;
using backends::sdl::PixelRect;
using backends::sdl::PixelRow;
using backends::sdl::Rgba8;
using backends::sdl::RowExtent;
using backends::sdl::TexelMap;

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr RandomSurface(int w, int h, unsigned seed, bool someClearAndOpaque) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888),
               SDL_FreeSurface);
  std::mt19937 random(seed);
  auto* p = static_cast<uint32_t*>(s->pixels);
  for (int i = 0; i < w * h; ++i) {
    uint32_t v = random();
    if (someClearAndOpaque && i % 3 == 0) v = (i % 2 ? v | 0xff000000 : v & 0x00ffffff);
    p[(i / w) * (s->pitch / 4) + i % w] = v;
  }
  return s;
}

ArgbPixels View(SDL_Surface* s) {
  return {static_cast<uint32_t*>(s->pixels), s->pitch, s->w, s->h};
}

SurfacePtr Copy(SDL_Surface* s) { return SurfacePtr(SDL_DuplicateSurface(s), SDL_FreeSurface); }

// Every channel of every pixel the same, or within `tolerance`.
void ExpectSame(SDL_Surface* ours, SDL_Surface* sdl, int tolerance = 0) {
  int differing = 0, first = -1;
  for (int y = 0; y < ours->h; ++y)
    for (int x = 0; x < ours->w; ++x) {
      uint32_t a = static_cast<uint32_t*>(ours->pixels)[y * ours->pitch / 4 + x];
      uint32_t b = static_cast<uint32_t*>(sdl->pixels)[y * sdl->pitch / 4 + x];
      for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > tolerance) {
          if (differing++ == 0) first = y * ours->w + x;
          break;
        }
    }
  EXPECT_EQ(differing, 0) << "first at pixel " << first;
}

struct Case {
  const char* name;
  Rgba8 colour;
  PixelRect rect;
  PixelRect clip;  // w 0: none
};

const PixelRect kNoClip{0, 0, 0, 0};

// Target 37 x 23: odd sizes leave rows that the four-pixel steps do not cover.
const Case kCases[] = {
    {"half alpha", {200, 100, 50, 128}, {3, 2, 30, 17}, kNoClip},
    {"nearly clear", {255, 255, 255, 1}, {0, 0, 37, 23}, kNoClip},
    {"nearly opaque", {10, 250, 90, 254}, {5, 5, 9, 9}, kNoClip},
    {"opaque", {1, 2, 3, 255}, {1, 1, 35, 3}, kNoClip},
    {"clear", {9, 9, 9, 0}, {0, 0, 37, 23}, kNoClip},
    {"partly off the target", {90, 0, 200, 77}, {-6, 15, 20, 20}, kNoClip},
    {"clipped", {30, 60, 90, 180}, {0, 0, 37, 23}, {4, 3, 13, 11}},
    {"one pixel high", {255, 0, 0, 100}, {2, 7, 33, 1}, kNoClip},
    {"faded only", {255, 255, 255, 77}, {1, 2, 35, 20}, kNoClip},
    {"neither tinted nor faded", {255, 255, 255, 255}, {1, 2, 35, 20}, kNoClip},
};

class SoftwareBlendTest : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_Init(0), 0); }
};

TEST_P(SoftwareBlendTest, FillMatchesTheRenderer) {
  const Case& c = GetParam();
  SurfacePtr ours = RandomSurface(37, 23, 1, false), sdl = Copy(ours.get());
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdl.get());
  ASSERT_NE(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
  SDL_Rect clip{c.clip.x, c.clip.y, c.clip.w, c.clip.h},
      rect{c.rect.x, c.rect.y, c.rect.w, c.rect.h};
  if (c.clip.w) SDL_RenderSetClipRect(renderer, &clip);
  SDL_RenderFillRect(renderer, &rect);
  SDL_DestroyRenderer(renderer);

  BlendFill(View(ours.get()), c.rect, c.clip.w ? c.clip : PixelRect{0, 0, 1 << 20, 1 << 20},
            c.colour);
  ExpectSame(ours.get(), sdl.get());
}

TEST_P(SoftwareBlendTest, ModulatedCopyMatchesTheRenderer) {
  const Case& c = GetParam();
  SurfacePtr ours = RandomSurface(37, 23, 2, false), sdl = Copy(ours.get());
  SurfacePtr picture = RandomSurface(41, 29, 3, true);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdl.get());
  ASSERT_NE(renderer, nullptr);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture.get());
  ASSERT_NE(texture, nullptr);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(texture, c.colour.r, c.colour.g, c.colour.b);
  SDL_SetTextureAlphaMod(texture, c.colour.a);
  SDL_Rect clip{c.clip.x, c.clip.y, c.clip.w, c.clip.h};
  if (c.clip.w) SDL_RenderSetClipRect(renderer, &clip);
  SDL_Rect from{2, 3, c.rect.w, c.rect.h}, to{c.rect.x, c.rect.y, c.rect.w, c.rect.h};
  SDL_RenderCopy(renderer, texture, &from, &to);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);

  BlendCopy(View(ours.get()), c.rect, c.clip.w ? c.clip : PixelRect{0, 0, 1 << 20, 1 << 20},
            View(picture.get()), 2, 3, c.colour);
  // A plain copy goes through SDL's own fast blend, which rounds differently (it divides by 256
  // where this divides by 255): two steps apart at most.
  bool plain = c.colour.r == 255 && c.colour.g == 255 && c.colour.b == 255 && c.colour.a == 255;
  ExpectSame(ours.get(), sdl.get(), plain ? 2 : 0);
}

// Rows as a triangle's, some partly or wholly off the target or outside the clip, as one-pixel-
// high rectangles.
TEST_P(SoftwareBlendTest, RowsMatchTheRenderer) {
  const Case& c = GetParam();
  SurfacePtr ours = RandomSurface(37, 23, 4, false), sdl = Copy(ours.get());
  std::vector<PixelRow> rows;
  for (int y = -2; y < 26; ++y) rows.push_back({20 - y, y, 2 * y + 3});
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdl.get());
  ASSERT_NE(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
  SDL_Rect clip{c.clip.x, c.clip.y, c.clip.w, c.clip.h};
  if (c.clip.w) SDL_RenderSetClipRect(renderer, &clip);
  for (const PixelRow& r : rows) {
    SDL_Rect rect{r.x, r.y, r.width, 1};
    SDL_RenderFillRect(renderer, &rect);
  }
  SDL_DestroyRenderer(renderer);

  BlendRows(View(ours.get()), rows, c.clip.w ? c.clip : PixelRect{0, 0, 1 << 20, 1 << 20},
            c.colour);
  ExpectSame(ours.get(), sdl.get());
}

// Rows mapped one texel to one pixel are the same copy, whatever else the case does.
TEST_P(SoftwareBlendTest, RowsMappedPixelForPixelAreACopy) {
  const Case& c = GetParam();
  SurfacePtr ours = RandomSurface(37, 23, 5, false), copied = Copy(ours.get());
  SurfacePtr picture = RandomSurface(41, 29, 6, true);
  PixelRect clip = c.clip.w ? c.clip : PixelRect{0, 0, 1 << 20, 1 << 20};
  BlendCopy(View(copied.get()), c.rect, clip, View(picture.get()), 2, 3, c.colour);
  std::vector<PixelRow> rows;
  for (int y = c.rect.y; y < c.rect.y + c.rect.h; ++y) rows.push_back({c.rect.x, y, c.rect.w});
  TexelMap map{float(2 - c.rect.x), 1, 0, float(3 - c.rect.y), 0, 1};
  BlendMappedRows(View(ours.get()), rows, clip, View(picture.get()), map, c.colour);
  ExpectSame(ours.get(), copied.get());
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftwareBlendTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// Turned a quarter, mirrored, doubled: each pixel takes the texel its centre lies over, and one
// past the picture's edge takes the edge's.
TEST(MappedRows, TakeTheTexelUnderEachPixelCentre) {
  ASSERT_EQ(SDL_Init(0), 0);
  SurfacePtr picture = RandomSurface(8, 8, 7, false);
  for (int i = 0; i < 64; ++i) static_cast<uint32_t*>(picture->pixels)[i] |= 0xff000000;
  auto texel = [&](int u, int v) {
    return static_cast<uint32_t*>(
        picture->pixels)[std::clamp(v, 0, 7) * picture->pitch / 4 + std::clamp(u, 0, 7)];
  };
  struct MapCase {
    const char* name;
    TexelMap map;
    uint32_t (*expected)(decltype(texel)&, int x, int y);
  } cases[] = {
      {"quarter turn", {0, 0, 1, 8, -1, 0}, [](auto& t, int x, int y) { return t(y, 7 - x); }},
      {"mirrored", {8, -1, 0, 0, 0, 1}, [](auto& t, int x, int y) { return t(7 - x, y); }},
      {"doubled", {0, 0.5f, 0, 0, 0, 0.5f}, [](auto& t, int x, int y) { return t(x / 2, y / 2); }},
      {"past the edges",
       {-3, 1, 0, -2, 0, 1},
       [](auto& t, int x, int y) { return t(x - 3, y - 2); }},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    SurfacePtr target = RandomSurface(12, 12, 8, false);
    std::vector<PixelRow> rows;
    for (int y = 0; y < 12; ++y) rows.push_back({0, y, 12});
    BlendMappedRows(View(target.get()), rows, {0, 0, 12, 12}, View(picture.get()), c.map, {});
    int wrong = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x)
        wrong += static_cast<uint32_t*>(target->pixels)[y * target->pitch / 4 + x] !=
                 c.expected(texel, x, y);
    EXPECT_EQ(wrong, 0);
  }
}

// A stretch blended row by row gives exactly what SDL's stretch into a surface, blended as a
// copy, gives: growing, shrinking, a part of the picture, one texel wide or high (every pixel
// takes an edge texel), tinted and faded, and clipped.
TEST(Stretch, IsSdlsStretchBlended) {
  ASSERT_EQ(SDL_Init(0), 0);
  struct StretchCase {
    const char* name;
    PixelRect from;
    PixelRect to;
    Rgba8 colour;
    PixelRect clip;  // w 0: none
  } cases[] = {
      {"grown", {0, 0, 41, 29}, {1, 2, 57, 43}, {}, kNoClip},
      {"shrunk", {0, 0, 41, 29}, {3, 1, 19, 13}, {}, kNoClip},
      {"a part, grown unevenly", {5, 4, 17, 11}, {0, 0, 60, 21}, {}, kNoClip},
      {"one texel wide", {7, 2, 1, 20}, {4, 4, 9, 30}, {}, kNoClip},
      {"one texel high", {2, 9, 30, 1}, {4, 4, 45, 7}, {}, kNoClip},
      {"tinted and faded", {0, 0, 41, 29}, {2, 2, 50, 40}, {200, 90, 255, 140}, kNoClip},
      {"clipped", {0, 0, 41, 29}, {1, 2, 57, 43}, {}, {9, 5, 23, 31}},
  };
  SurfacePtr picture = RandomSurface(41, 29, 9, true);
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(c.name);
    SurfacePtr ours = RandomSurface(64, 48, 10, false), sdl = Copy(ours.get());
    SurfacePtr stretched(
        SDL_CreateRGBSurfaceWithFormat(0, c.to.w, c.to.h, 32, SDL_PIXELFORMAT_ARGB8888),
        SDL_FreeSurface);
    SDL_Rect from{c.from.x, c.from.y, c.from.w, c.from.h}, into{0, 0, c.to.w, c.to.h};
    ASSERT_EQ(SDL_SoftStretchLinear(picture.get(), &from, stretched.get(), &into), 0);
    PixelRect clip = c.clip.w ? c.clip : PixelRect{0, 0, 1 << 20, 1 << 20};
    BlendCopy(View(sdl.get()), c.to, clip, View(stretched.get()), 0, 0, c.colour);
    BlendStretch(View(ours.get()), c.to, clip, View(picture.get()), c.from, c.colour);
    ExpectSame(ours.get(), sdl.get());
  }
}

// Given each row's visible texels, copies and stretches skip the clear ends of rows and the
// clear rows, and the picture is the same: the texels at a row's ends reach the pixels around
// them, even those a stretch mixes from the next row.
TEST(VisibleRows, LeaveThePictureTheSame) {
  ASSERT_EQ(SDL_Init(0), 0);
  const int w = 41, h = 29;
  SurfacePtr picture = RandomSurface(w, h, 11, false);
  std::vector<RowExtent> rows(h);
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<uint32_t*>(picture->pixels) + y * picture->pitch / 4;
    RowExtent visible = y % 5 == 3 ? RowExtent{} : RowExtent{y % 7 + 1, w - y * 3 % 11};
    for (int x = 0; x < w; ++x) {
      bool shows = x >= visible.first && x < visible.end;
      // Clear texels keep a colour, as decoded pictures may; visible ones are never clear.
      row[x] = shows ? row[x] | 0x01000000 : row[x] & 0x00ffffff;
    }
    rows[size_t(y)] = visible;
  }
  struct RowsCase {
    const char* name;
    bool stretched;
    PixelRect from, to;
    Rgba8 colour;
  } cases[] = {
      {"copied", false, {2, 3, 37, 23}, {1, 1, 37, 23}, {}},
      {"copied, faded", false, {0, 0, 41, 29}, {5, 2, 41, 29}, {255, 255, 255, 90}},
      {"grown", true, {0, 0, 41, 29}, {1, 2, 57, 43}, {}},
      {"shrunk, tinted", true, {3, 1, 30, 25}, {3, 1, 19, 13}, {90, 200, 255, 255}},
  };
  for (const RowsCase& c : cases) {
    SCOPED_TRACE(c.name);
    SurfacePtr withRows = RandomSurface(64, 48, 12, false), whole = Copy(withRows.get());
    PixelRect clip{0, 0, 1 << 20, 1 << 20};
    if (c.stretched) {
      BlendStretch(View(whole.get()), c.to, clip, View(picture.get()), c.from, c.colour);
      BlendStretch(View(withRows.get()), c.to, clip, View(picture.get()), c.from, c.colour, rows);
    } else {
      BlendCopy(View(whole.get()), c.to, clip, View(picture.get()), c.from.x, c.from.y, c.colour);
      BlendCopy(View(withRows.get()), c.to, clip, View(picture.get()), c.from.x, c.from.y, c.colour,
                rows);
    }
    ExpectSame(withRows.get(), whole.get());
  }
}

}  // namespace
