// The SDL render devices on the offscreen software renderer: pictures, text, triangles, alpha,
// render targets, read-back and PNG files, checked by the pixels they leave.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "backends/sdl/gpu_render_device.h"
#include "engine/core/log.h"
#include "engine/ui/fonts.h"
#include "support/file_size_limit.h"
#include "support/offscreen.h"
#include "support/temp_folder.h"

namespace {

using platform::Texture;
using platform::TextureKind;
using testing_app::Fixture;
using testing_app::Near;
using testing_app::OffscreenTest;
using testing_app::Rgb;

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0};

using SdlDeviceTest = OffscreenTest;

TEST_F(SdlDeviceTest, PngIsDrawnStretchedOverItsRectangle) {
  Texture png = device_->LoadImage(Fixture("pictures/quadrants.png"));
  ASSERT_TRUE(png);
  // SizeOf gives the picture's own 8 pixels, not the size it is drawn at. The points checked below
  // lie well inside each quadrant, away from the middle lines where stretching may mix two
  // colours.
  EXPECT_EQ(device_->SizeOf(png).width, 8);
  DrawRect(png, 0, 0, kWidth, kHeight);
  auto p = Read();
  ASSERT_EQ(p.width, kWidth);
  ASSERT_EQ(p.height, kHeight);
  EXPECT_TRUE(Near(p.at(10, 10), kRed));    // top-left quadrant
  EXPECT_TRUE(Near(p.at(54, 10), kGreen));  // top-right
  EXPECT_TRUE(Near(p.at(10, 54), kBlue));   // bottom-left
  EXPECT_TRUE(Near(p.at(54, 54), kWhite));  // bottom-right
}

TEST_F(SdlDeviceTest, SvgIsRasterisedAtTheAskedSizeAndCached) {
  const std::string svg = Fixture("pictures/halves.svg");  // 2:1, red left half, blue right
  Texture t = device_->LoadImage(svg, 64, 32);
  ASSERT_TRUE(t);
  EXPECT_EQ(device_->SizeOf(t).width, 64);
  EXPECT_EQ(device_->SizeOf(t).height, 32);
  EXPECT_EQ(device_->stats().svgRasterisations, 1);

  // The same size again is the same texture, not a new rasterisation.
  EXPECT_EQ(device_->LoadImage(svg, 64, 32), t);
  EXPECT_EQ(device_->stats().svgRasterisations, 1);

  // Another size is rasterised anew; a square box is covered, the picture keeps its shape.
  Texture square = device_->LoadImage(svg, 40, 40);
  // The picture is 2:1, so covering a 40 x 40 box takes the full height of 40 and a width of 80.
  // The texture is wider than the box that was asked for, and callers must go by SizeOf, not by
  // the size they passed.
  EXPECT_NE(square, t);
  EXPECT_EQ(device_->SizeOf(square).width, 80);
  EXPECT_EQ(device_->SizeOf(square).height, 40);
  Texture natural = device_->LoadImage(svg);
  EXPECT_EQ(device_->SizeOf(natural).width, 100);
  // One rasterisation for each distinct size so far: 64 x 32, 80 x 40 and the natural size, 100
  // wide. The repeated request for 64 x 32 added none.
  EXPECT_EQ(device_->stats().svgRasterisations, 3);

  // The rectangle covers rows 16 to 47, so (8, 32) and (56, 32) fall in its two halves and (32, 4)
  // lies above it.
  DrawRect(t, 0, 16, 64, 32);
  auto p = Read();
  EXPECT_TRUE(Near(p.at(8, 32), kRed));
  EXPECT_TRUE(Near(p.at(56, 32), kBlue));
  EXPECT_TRUE(Near(p.at(32, 4), kBlack));  // outside the rectangle
}

TEST_F(SdlDeviceTest, VisibleAreaIsTheBoundsOfThePixelsThatAreNotClear) {
  struct Case {
    const char* file;
    int size;
    // Fractions of the picture, not pixels, so one expected area holds for the same file at each
    // size it is rasterised at.
    platform::UvRect expected;
  };
  const Case cases[] = {
      {"pictures/margins.svg", 64, {0.25f, 0.125f, 0.75f, 0.75f}},
      {"pictures/margins.svg", 32, {0.25f, 0.125f, 0.75f, 0.75f}},
      {"pictures/margins.svg", 600, {0.25f, 0.125f, 0.75f, 0.75f}},
      {"pictures/quadrants.png", 0, {0, 0, 1, 1}},  // opaque: the whole picture
      {"pictures/clear.svg", 16, {0, 0, 1, 1}},     // nothing visible: left whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " at " << c.size);
    Texture t = device_->LoadImage(Fixture(c.file), c.size, c.size);
    ASSERT_TRUE(t);
    const platform::UvRect area = device_->VisibleArea(t);
    // One pixel as a fraction of the width is the slack on each side. At size 64 that is 1/64, so
    // the left edge expected at 0.25, pixel 16, may be found a pixel to either side.
    const float pixel = 1.0f / float(device_->SizeOf(t).width);  // edge smoothing
    EXPECT_NEAR(area.u0, c.expected.u0, pixel);
    EXPECT_NEAR(area.v0, c.expected.v0, pixel);
    EXPECT_NEAR(area.u1, c.expected.u1, pixel);
    EXPECT_NEAR(area.v1, c.expected.v1, pixel);
  }
  EXPECT_EQ(device_->VisibleArea(Texture{}).u1, 1);  // unknown texture: the whole
}

// The opaque part: exactly a picture's opaque rectangle; within a rounded panel's corners; none
// of a picture with nothing opaque at its middle; all of an opaque one.
TEST_F(SdlDeviceTest, OpaqueAreaIsARectangleOfOpaquePixels) {
  platform::UvRect margins =
      device_->OpaqueArea(device_->LoadImage(Fixture("pictures/margins.svg")));
  // Exact, without the slack given to VisibleArea. The bounds are the visible ones of the same
  // picture (16 / 64 = 0.25, 48 / 64 = 0.75), as it is opaque right up to its clear margins.
  EXPECT_FLOAT_EQ(margins.u0, 16 / 64.f);
  EXPECT_FLOAT_EQ(margins.v0, 8 / 64.f);
  EXPECT_FLOAT_EQ(margins.u1, 48 / 64.f);
  EXPECT_FLOAT_EQ(margins.v1, 48 / 64.f);

  platform::UvRect card = device_->OpaqueArea(device_->LoadImage(Fixture("ui/pictures/card.svg")));
  // A tiny rectangle in the middle would be opaque as well, so these four bounds ask for a large
  // one: over 80% of the width and over 60% of the height.
  EXPECT_LT(card.u0, 0.1f);
  EXPECT_GT(card.u1, 0.9f);
  EXPECT_LT(card.v0, 0.2f);
  EXPECT_GT(card.v1, 0.8f);
  // The round corners (16 of 200 x 100) are left out: no corner of the area is in one.
  EXPECT_TRUE(card.u0 * 200 >= 8 || card.v0 * 100 >= 8);
  // The same for the lower right corner: 192 is 200 - 8 and 92 is 100 - 8. Being set in on one
  // axis is enough, so the area may be nearly full width or nearly full height, but not both.
  EXPECT_TRUE(card.u1 * 200 <= 192 || card.v1 * 100 <= 92);

  platform::UvRect clear = device_->OpaqueArea(device_->LoadImage(Fixture("pictures/clear.svg")));
  // An empty area is one whose left edge is not before its right edge. This differs from
  // VisibleArea, which gives the whole picture for the same clear file, so callers must test for
  // it before using the rectangle.
  EXPECT_GE(clear.u0, clear.u1);
  platform::UvRect png = device_->OpaqueArea(device_->LoadImage(Fixture("pictures/quadrants.png")));
  EXPECT_EQ(png.u0, 0);
  EXPECT_EQ(png.u1, 1);
}

TEST_F(SdlDeviceTest, ImageSizeReadsAnSvgsSizeWithoutRasterisingIt) {
  struct Case {
    const char* file;
    int width, height;
  } cases[] = {{"pictures/halves.svg", 100, 50}, {"pictures/viewbox_only.svg", 80, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto size = device_->ImageSize(Fixture(c.file));
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
  }
  // svgMeasurements counts the sizes that could be found only by rasterising, as the next test
  // shows. Both files here must give their size without that.
  EXPECT_EQ(device_->stats().svgMeasurements, 0);
  EXPECT_EQ(device_->stats().svgRasterisations, 0);
  EXPECT_EQ(device_->cachedBytes(), 0u);  // measuring keeps no texture
}

TEST_F(SdlDeviceTest, ImageSizeMeasuresAnSvgInOtherUnitsOnceByRasterising) {
  const std::string svg = Fixture("pictures/inches.svg");
  auto size = device_->ImageSize(svg);
  EXPECT_GT(size.width, 0);
  // Only the 2:1 shape is checked, not a number of pixels, since the size in pixels depends on how
  // the file's units are converted.
  EXPECT_EQ(size.width, 2 * size.height);
  // The second call must be answered from a remembered size: the count stays at 1, although no
  // texture is kept in the cache that could have supplied it.
  device_->ImageSize(svg);
  EXPECT_EQ(device_->stats().svgMeasurements, 1);
  EXPECT_EQ(device_->cachedBytes(), 0u);
}

TEST_F(SdlDeviceTest, UnreadablePicturesGiveAnEmptyTextureAndOneErrorLine) {
  struct Case {
    const char* file;
  } cases[] = {{"pictures/missing.png"}, {"pictures/broken.png"}, {"pictures/broken.svg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A new capture for each file, so the count of 1 below is for that file alone. One capture
    // around the loop would add up to 3 by the last case.
    engine::ScopedLogCapture log;
    EXPECT_FALSE(device_->LoadImage(Fixture(c.file), 32, 32));
    EXPECT_FALSE(device_->LoadImage(Fixture(c.file), 32, 32));  // asked every frame: logged once
    EXPECT_EQ(log->Count("Cannot load picture"), 1u);
    EXPECT_TRUE(log->Contains(c.file));
  }
}

TEST_F(SdlDeviceTest, TextIsWhiteGlyphsTintedByTheVertexColour) {
  Texture text = device_->RenderText("Hello", engine::DefaultFontFile(), 24);
  ASSERT_TRUE(text);
  auto size = device_->SizeOf(text);
  // Loose lower bounds, as the exact size of the text depends on the font and its hinting.
  EXPECT_GT(size.width, 30);
  EXPECT_GT(size.height, 15);
  // The same text, font and size give back the same texture, so a text asked for in each frame is
  // rendered once.
  EXPECT_EQ(device_->RenderText("Hello", engine::DefaultFontFile(), 24), text);
  EXPECT_EQ(device_->stats().textsRendered, 1);

  DrawRect(text, 0, 0, float(size.width), float(size.height), 0, 1, 0);  // tinted green
  auto p = Read();
  int green = 0, other = 0;
  // Bounded by the texture and by the target, as a text may be larger than the target and pixels
  // beyond it cannot be read.
  for (int y = 0; y < size.height && y < p.height; ++y)
    for (int x = 0; x < size.width && x < p.width; ++x) {
      Rgb c = p.at(x, y);
      // Green counts only pixels that a glyph covers well. Smoothed edges are darker green over
      // black and still have no red or blue, so they add to neither count; a glyph that was not
      // tinted would add to other.
      if (c.g > 128 && c.r < 40 && c.b < 40) ++green;
      if (c.r > 40 || c.b > 40) ++other;
    }
  EXPECT_GT(green, 20);  // glyph pixels, in the tint
  EXPECT_EQ(other, 0);   // nothing but the tint and the background
}

TEST_F(SdlDeviceTest, TextWrapsIntoLines) {
  Texture one = device_->RenderText("one two three four", engine::DefaultFontFile(), 20);
  // The last argument is the greatest line width in pixels. The line breaks have to fall between
  // the words so that each line stays within 60.
  Texture wrapped = device_->RenderText("one two three four", engine::DefaultFontFile(), 20, 60);
  Texture broken = device_->RenderText("one\ntwo", engine::DefaultFontFile(), 20);
  ASSERT_TRUE(one && wrapped && broken);
  EXPECT_LE(device_->SizeOf(wrapped).width, 60);
  EXPECT_GE(device_->SizeOf(wrapped).height, 2 * device_->SizeOf(one).height);
  // Two lines may come out a few rows shorter than twice a single line, because the distance
  // between lines need not equal the height of one line's texture. The 4 allows for that.
  EXPECT_GE(device_->SizeOf(broken).height, 2 * device_->SizeOf(one).height - 4);
}

TEST_F(SdlDeviceTest, EmptyTextDrawsNothingQuietlyAndABadFontIsLoggedOnce) {
  engine::ScopedLogCapture log;
  EXPECT_FALSE(device_->RenderText("", engine::DefaultFontFile(), 24));
  // Checked before the bad font is tried, as the same capture goes on to collect that error.
  EXPECT_TRUE(log->lines().empty());
  // A picture file stands in for a font here, so opening it as one fails. The second call must
  // fail as well, but without a second line in the log.
  EXPECT_FALSE(device_->RenderText("Hi", Fixture("pictures/broken.png"), 24));
  EXPECT_FALSE(device_->RenderText("Hi", Fixture("pictures/broken.png"), 24));
  EXPECT_EQ(log->Count("Cannot draw text"), 1u);
}

TEST_F(SdlDeviceTest, UntexturedTrianglesDrawALineInItsColour) {
  // A 4-pixel-thick horizontal line across the middle.
  DrawRect({}, 4, 30, 56, 4, 1, 0, 0);
  auto p = Read();
  // The line covers columns 4 to 59 and rows 30 to 33. The black points lie above it, below it and
  // to the left of its start.
  EXPECT_TRUE(Near(p.at(32, 31), kRed));
  EXPECT_TRUE(Near(p.at(5, 32), kRed));
  EXPECT_TRUE(Near(p.at(32, 26), kBlack));
  EXPECT_TRUE(Near(p.at(32, 37), kBlack));
  EXPECT_TRUE(Near(p.at(1, 31), kBlack));
}

TEST_F(SdlDeviceTest, VertexAlphaBlendsOverWhatIsThere) {
  device_->Clear(0, 0, 1, 1);
  DrawRect({}, 0, 0, 32, 64, 1, 1, 1, 0.5f);  // half-transparent white on blue
  Texture png = device_->LoadImage(Fixture("pictures/quadrants.png"));
  // The picture is stretched over columns 32 to 63, so its quadrants meet at (48, 32): (40, 10) is
  // in the red one and (56, 56) in the white one. Red at 0.25 over blue gives 0.25 * 255 = 64 red
  // and 0.75 * 255 = 191 blue.
  DrawRect(png, 32, 0, 32, 64, 1, 1, 1, 0.25f);  // a picture at a quarter alpha
  auto p = Read();
  EXPECT_TRUE(Near(p.at(16, 32), {128, 128, 255}));
  EXPECT_TRUE(Near(p.at(40, 10), {64, 0, 191}));   // red at 0.25 over blue
  EXPECT_TRUE(Near(p.at(56, 56), {64, 64, 255}));  // white at 0.25 over blue
}

// Pictures tinted, faded or scaled, some clipped or partly off the target, look as SDL's own
// software renderer draws them (the device blends those itself).
TEST_F(SdlDeviceTest, TintedFadedAndScaledPicturesLookAsTheRendererDrawsThem) {
  struct Case {
    const char* name;
    float x, y, w, h, r, g, b, a;
    bool clipped;
    const char* picture = "pictures/quadrants.png";
  } cases[] = {
      {"faded, pixel for pixel", 5, 7, 8, 8, 1, 1, 1, 0.4f, false},
      {"tinted", 20, 3, 8, 8, 1, 0.5f, 0.2f, 1, false},
      {"scaled", 3, 9, 41, 29, 1, 1, 1, 1, false},
      {"scaled and faded", 11, 2, 37, 50, 0.8f, 1, 1, 0.6f, false},
      {"scaled, partly off the target", 40, 30, 40, 40, 1, 1, 1, 0.7f, false},
      {"scaled, in a clip", 3, 9, 41, 29, 1, 1, 1, 1, true},
      // Drawn only where it is not clear, which must not show.
      {"clear margins, pixel for pixel", 9, 5, 16, 16, 1, 1, 1, 1, false, "pictures/margins.png"},
      {"clear margins, faded", 30, 20, 16, 16, 1, 1, 1, 0.5f, false, "pictures/margins.png"},
      {"clear margins, scaled", 3, 9, 48, 40, 1, 1, 1, 1, false, "pictures/margins.png"},
      {"clear margins, in a clip", 3, 9, 32, 32, 1, 1, 1, 1, true, "pictures/margins.png"},
  };
  // Columns 10 to 29 and rows 12 to 26. It cuts into the clipped cases on all four sides: the one
  // at 3, 9 of 41 x 29 reaches from column 3 to 43 and from row 9 to 37.
  platform::ClipRect clip{10, 12, 20, 15};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string png = Fixture(c.picture);
    // Cleared before the clip is set, and the clip is lifted right after the draw, so it limits
    // the picture only and each case starts from a full background.
    device_->Clear(0.2f, 0.4f, 0.6f, 1);
    if (c.clipped) device_->SetClip(&clip);
    DrawRect(device_->LoadImage(png), c.x, c.y, c.w, c.h, c.r, c.g, c.b, c.a);
    device_->SetClip(nullptr);
    auto ours = Read();

    // The expected picture: the same background, clip, tint and rectangle drawn by SDL's software
    // renderer straight into a surface whose pixels can be read.
    SDL_Surface* canvas =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(canvas);
    SDL_Surface* picture = IMG_Load(png.c_str());
    ASSERT_TRUE(renderer && picture);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Rounded to the nearest byte, as SDL takes its colour and alpha factors as 0 to 255: 0.4
    // becomes 102 and 0.5 becomes 128.
    auto byte = [](float v) { return Uint8(std::lround(v * 255)); };
    SDL_SetTextureColorMod(texture, byte(c.r), byte(c.g), byte(c.b));
    SDL_SetTextureAlphaMod(texture, byte(c.a));
    SDL_SetRenderDrawColor(renderer, byte(0.2f), byte(0.4f), byte(0.6f), 255);
    SDL_RenderClear(renderer);
    SDL_Rect sdlClip{clip.x, clip.y, clip.width, clip.height};
    if (c.clipped) SDL_RenderSetClipRect(renderer, &sdlClip);
    SDL_FRect to{c.x, c.y, c.w, c.h};
    SDL_RenderCopyF(renderer, texture, nullptr, &to);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // The pitch is the length of a row in bytes; divided by 4 it counts pixels. In ARGB8888
        // red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
        Uint32 v = static_cast<Uint32*>(canvas->pixels)[y * canvas->pitch / 4 + x];
        Rgb expected{int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
        ASSERT_TRUE(Near(ours.at(x, y), expected, 2)) << "at " << x << "," << y;
      }
    // The texture belongs to the renderer and the renderer draws into the canvas, so they are
    // released in that order, with the canvas last.
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(picture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(canvas);
  }
}

TEST_F(SdlDeviceTest, ClipLimitsDrawing) {
  platform::ClipRect clip{0, 0, 32, 32};
  device_->SetClip(&clip);
  // The rectangle fills the whole target, so the clip alone keeps the two black points clear: one
  // outside it on both axes, one only below it.
  DrawRect({}, 0, 0, kWidth, kHeight, 0, 1, 0);
  device_->SetClip(nullptr);
  auto p = Read();
  EXPECT_TRUE(Near(p.at(16, 16), kGreen));
  EXPECT_TRUE(Near(p.at(48, 48), kBlack));
  EXPECT_TRUE(Near(p.at(16, 48), kBlack));
}

TEST_F(SdlDeviceTest, RenderTargetIsDrawnIntoReadBackAndDrawnWith) {
  Texture target = device_->CreateTexture(TextureKind::Target, 16, 8);
  ASSERT_TRUE(target);
  device_->SetTarget(target);
  // While a target is set, OutputSize and the read-back below refer to it and not to the screen.
  EXPECT_EQ(device_->OutputSize().width, 16);
  EXPECT_EQ(device_->OutputSize().height, 8);
  device_->Clear(0, 0, 1, 1);
  DrawRect({}, 8, 0, 8, 8, 1, 0, 0);
  auto inTarget = Read();
  ASSERT_EQ(inTarget.width, 16);
  ASSERT_EQ(inTarget.height, 8);
  EXPECT_TRUE(Near(inTarget.at(2, 4), kBlue));
  EXPECT_TRUE(Near(inTarget.at(12, 4), kRed));

  device_->SetTarget({});
  EXPECT_EQ(device_->OutputSize().width, kWidth);
  // Drawn at twice its size, the target's left half covers columns 0 to 15 and its right half 16
  // to 31. The black point at (40, 40) shows that clearing the target to blue left the screen
  // alone.
  DrawRect(target, 0, 0, 32, 16);
  auto screen = Read();
  EXPECT_TRUE(Near(screen.at(4, 8), kBlue));
  EXPECT_TRUE(Near(screen.at(28, 8), kRed));
  EXPECT_TRUE(Near(screen.at(40, 40), kBlack));
}

TEST_F(SdlDeviceTest, StreamingTexturesTakeRgbaAndVideoFrames) {
  Texture t = device_->CreateTexture(TextureKind::Streaming, 2, 2);
  ASSERT_TRUE(t);
  const uint8_t rgba[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  // The last argument is the length of a row in bytes: 2 pixels of 4 bytes each.
  ASSERT_TRUE(device_->UpdateTexture(t, rgba, 8));
  DrawRect(t, 0, 0, 32, 32);
  // A grey video frame: Y 128, U and V neutral.
  std::vector<uint8_t> y(4, 128), uv(1, 128);
  // A 2 x 2 frame has four Y samples but one U and one V, as each of those serves a block of 2 x 2
  // pixels; hence rows of 2, 1 and 1 bytes. The first draw of this texture must stay red, although
  // its content changes here.
  ASSERT_TRUE(device_->UpdateTextureYuv(t, y.data(), 2, uv.data(), 1, uv.data(), 1));
  DrawRect(t, 32, 32, 32, 32);
  auto p = Read();
  EXPECT_TRUE(Near(p.at(16, 16), kRed));
  // With video levels, where Y runs from 16 to 235, 128 becomes (128 - 16) * 255 / 219 = 130; with
  // full-range levels it stays 128. The wide tolerance takes either.
  EXPECT_TRUE(Near(p.at(48, 48), {130, 130, 130}, 12));
  EXPECT_FALSE(device_->UpdateTextureYuv({999}, y.data(), 2, uv.data(), 1, uv.data(), 1));
}

TEST_F(SdlDeviceTest, AStreamingPictureIsBlendedOnceItIsNoLongerOpaque) {
  Texture t = device_->CreateTexture(TextureKind::Streaming, 1, 1);
  ASSERT_TRUE(t);
  DrawRect({}, 0, 0, 64, 64, 1, 0, 0);  // red below
  const uint8_t opaqueBlue[4] = {0, 0, 255, 255}, halfBlue[4] = {0, 0, 255, 128};
  ASSERT_TRUE(device_->UpdateTexture(t, opaqueBlue, 4));
  DrawRect(t, 0, 0, 32, 64);
  ASSERT_TRUE(device_->UpdateTexture(t, halfBlue, 4));
  // Alpha 128 is about half: 255 * 127 / 255 leaves 127 of the red below and adds 128 blue. A
  // texture still treated as opaque after the first update would give plain blue.
  DrawRect(t, 32, 0, 32, 64);
  auto p = Read();
  EXPECT_TRUE(Near(p.at(16, 32), kBlue));
  EXPECT_TRUE(Near(p.at(48, 32), {127, 0, 128}, 2));
}

TEST_F(SdlDeviceTest, PixelsWrittenAsPngReadBackTheSame) {
  DrawRect({}, 0, 0, 32, 64, 1, 0, 0);
  DrawRect({}, 32, 0, 32, 64, 0, 0, 1);
  auto p = Read();
  const test::TempFolder temp("sdl_device_png");
  const auto path = temp.path() / "test.png";
  ASSERT_TRUE(device_->WritePng(path.string(), p.rgb.data(), p.width, p.height));
  // Read the file back through the device: drawn 1:1 over a cleared target it is the same.
  Texture loaded = device_->LoadImage(path.string());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(device_->SizeOf(loaded).width, kWidth);
  EXPECT_EQ(device_->SizeOf(loaded).height, kHeight);
  // Green occurs nowhere in the written picture, so any pixel that the loaded one left uncovered
  // would break the comparison.
  device_->Clear(0, 1, 0, 1);
  DrawRect(loaded, 0, 0, kWidth, kHeight);
  auto back = Read();
  // Equal to the byte, with no tolerance: PNG is lossless, and at 1:1 an opaque picture needs
  // neither scaling nor blending.
  EXPECT_EQ(back.rgb, p.rgb);

  engine::ScopedLogCapture log;
  EXPECT_FALSE(device_->WritePng("/nonexistent-folder/x.png", p.rgb.data(), p.width, p.height));
  EXPECT_TRUE(log->Contains("Cannot write PNG"));
}

// A full disk cuts the file short (SDL's own writer lost that in its final flush): the write is
// an error, and the older picture at the path is still whole.
TEST_F(SdlDeviceTest, APngCutShortByAFullDiskIsAnErrorAndTheOlderFileStays) {
  const test::TempFolder temp("sdl_device_full_disk");
  const auto& dir = temp.path();
  const auto path = dir / "shot.png";
  DrawRect({}, 0, 0, 64, 64, 1, 0, 0);
  auto red = Read();
  ASSERT_TRUE(device_->WritePng(path.string(), red.rgb.data(), red.width, red.height));
  const auto written = std::filesystem::file_size(path);
  std::ifstream in(path, std::ios::binary);
  // The file's bytes are kept, not just its size, so that a later file of equal length with other
  // content would be noticed.
  const std::string before((std::istreambuf_iterator<char>(in)), {});

  DrawRect({}, 0, 0, 32, 64, 0, 0, 1);
  auto blue = Read();
  engine::ScopedLogCapture log;
  {
    // The limit is half the size of the red picture's file, too little for the second one, so its
    // write stops midway. The block ends the limit before the checks that follow.
    testing_support::ScopedFileSizeLimit full(written / 2);
    EXPECT_FALSE(device_->WritePng(path.string(), blue.rgb.data(), blue.width, blue.height));
  }
  // The system's own reason has to reach the log. Going over a file size limit gives this error
  // text, where a disk that is really full gives another.
  EXPECT_TRUE(log->Contains("Cannot write PNG " + path.string() + ": File too large"));
  std::ifstream again(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), before);
  // One entry in the folder: the picture itself. A failed write must not leave a partial or
  // temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(SdlDeviceTest, CacheBeyondItsBudgetFreesTheLeastRecentlyUsed) {
  const std::string svg = Fixture("pictures/halves.svg");
  Texture first = device_->LoadImage(svg, 100, 50);
  device_->Present();
  Texture second = device_->LoadImage(svg, 200, 100);
  device_->Present();
  device_->LoadImage(svg, 100, 50);  // used again: now the most recent
  // At 4 bytes a pixel this is 20,000 bytes, just what the first texture takes. The second takes
  // 200 * 100 * 4 = 80,000 and was last used in an earlier frame, so it is the one to go.
  device_->SetCacheBudget(100 * 50 * 4);
  EXPECT_EQ(device_->stats().cacheEvictions, 1);
  EXPECT_EQ(device_->SizeOf(second).width, 0);  // freed
  EXPECT_EQ(device_->SizeOf(first).width, 100);
  // Asking again makes it anew.
  Texture again = device_->LoadImage(svg, 200, 100);
  // The cache now holds 100,000 bytes against a budget of 20,000, but both textures were used
  // since the last Present, so neither may be freed yet.
  EXPECT_TRUE(again);
  EXPECT_EQ(device_->SizeOf(again).width, 200);
  // What the current frame uses stays, even over the budget.
  EXPECT_EQ(device_->SizeOf(first).width, 100);
}

TEST_F(SdlDeviceTest, DestroyedTexturesAreGoneAndDrawingWithThemIsHarmless) {
  Texture png = device_->LoadImage(Fixture("pictures/quadrants.png"));
  device_->DestroyTexture(png);
  EXPECT_EQ(device_->SizeOf(png).width, 0);
  // A draw with a texture that is gone leaves the target as it was; it does not fall back to a
  // plain white rectangle.
  DrawRect(png, 0, 0, kWidth, kHeight);
  EXPECT_TRUE(Near(Read().at(10, 10), kBlack));
  // Loading again is a fresh decode under a new id.
  Texture again = device_->LoadImage(Fixture("pictures/quadrants.png"));
  EXPECT_TRUE(again);
  // Ids are not reused here, so an old handle kept by a caller stays empty and cannot come to mean
  // the new picture.
  EXPECT_NE(again, png);
}

}  // namespace

// The GPU device keeps its pictures as textures and has SDL draw every triangle. Given SDL's
// software renderer (the one renderer every machine has), it draws a scene of pictures, text, a
// render target and a clip as the software device draws it.
TEST_F(SdlDeviceTest, TheGpuDeviceDrawsTheSceneTheSoftwareDeviceDraws) {
  SDL_Surface* canvas =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(canvas);
  auto gpu = std::make_unique<backends::sdl::GpuRenderDevice>(SDL_CreateSoftwareRenderer(canvas));
  // Takes the common interface, so both devices get exactly the same calls in the same order, and
  // a difference in the pixels comes from the device.
  auto draw = [](platform::RenderDevice& device) {
    device.Clear(0.2f, 0.4f, 0.6f, 1);
    Texture target = device.CreateTexture(TextureKind::Target, 16, 16);
    device.SetTarget(target);
    device.Clear(1, 1, 0, 1);
    testing_app::DrawRect(device, {}, 4, 4, 8, 8, 0, 0, 1);
    device.SetTarget({});
    // Unscaled: SDL samples a stretched picture otherwise when it draws it as triangles.
    testing_app::DrawRect(device, device.LoadImage(Fixture("pictures/margins.png")), 2, 2, 16, 16,
                          1, 0.5f, 0.5f, 0.75f);
    Texture text = device.RenderText("Hi", engine::DefaultFontFile(), 20);
    auto size = device.SizeOf(text);
    testing_app::DrawRect(device, text, 30, 36, float(size.width), float(size.height), 0, 1, 0);
    // Columns 40 to 59. The target is drawn over columns 32 to 63, so the clip takes 8 columns off
    // its left and 4 off its right.
    platform::ClipRect clip{40, 0, 20, 30};
    device.SetClip(&clip);
    testing_app::DrawRect(device, target, 32, 8, 32, 16);
    device.SetClip(nullptr);
    testing_app::DrawRect(device, {}, 0, 56, 64, 8, 1, 1, 1, 0.5f);
    testing_app::Picture p;
    // EXPECT, as an ASSERT returns without a value and cannot be used in a lambda that returns a
    // picture.
    EXPECT_TRUE(device.ReadPixels(p.rgb, p.width, p.height));
    return p;
  };
  testing_app::Picture software = draw(*device_), byGpu = draw(*gpu);
  ASSERT_EQ(byGpu.width, kWidth);
  ASSERT_EQ(byGpu.height, kHeight);
  EXPECT_EQ(gpu->stats().picturesDecoded, 1);
  EXPECT_EQ(gpu->stats().textsRendered, 1);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      ASSERT_TRUE(Near(byGpu.at(x, y), software.at(x, y), 3)) << "at " << x << "," << y;
  // The device's renderer draws into the canvas, so the device has to go before the surface is
  // freed.
  gpu.reset();
  SDL_FreeSurface(canvas);
}
