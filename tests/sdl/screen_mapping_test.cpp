// The window's size on a display, and SDL coordinates turned into the engine's screen pixels.
#include <gtest/gtest.h>

#include "backends/sdl/screen_mapping.h"

namespace {

using backends::sdl::FitPortraitWindow;
using backends::sdl::PixelSize;

// A remembered size fitted into a smaller display.
TEST(FitPortraitWindow, TheLargestReferenceShapeThatFitsWithAMargin) {
  struct Case {
    PixelSize usable;
    PixelSize expected;
  } cases[] = {
      {{1920, 1050}, {531, 945}},   // a landscape desktop: the height decides
      {{3840, 2100}, {720, 1280}},  // a remembered size is never enlarged
      {{500, 1900}, {450, 800}},    // a narrow display: the width decides
      {{1280, 1024}, {518, 921}},   // Xvfb's default screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.usable.width) + "x" + std::to_string(c.usable.height));
    PixelSize got = FitPortraitWindow(c.usable, {720, 1280});
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
  }
}

// The first window fills the same share of any display, a high-DPI one too (a 4K display's
// usable 2100 rows give 1890, not the 1280 of the reference).
TEST(FitToDisplay, TheFirstWindowIsAShareOfTheDisplayWhateverItsDensity) {
  struct Case {
    PixelSize usable;
    PixelSize expected;
  } cases[] = {
      {{1920, 1050}, {531, 945}},
      {{3840, 2100}, {1063, 1890}},
      {{2560, 1600}, {810, 1440}},
      {{500, 1900}, {450, 800}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.usable.width) + "x" + std::to_string(c.usable.height));
    const PixelSize got = backends::sdl::FitToDisplay(c.usable, {720, 1280});
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
  }
}

TEST(ScreenMapping, WindowPointsAndTouchesBecomeOutputPixelsFromTheLowerLeft) {
  PixelSize window{360, 640}, output{720, 1280};
  EXPECT_EQ(backends::sdl::WindowPointToScreen(0, 0, window, output), (engine::Vec2{0, 1280}));
  EXPECT_EQ(backends::sdl::WindowPointToScreen(360, 640, window, output), (engine::Vec2{720, 0}));
  EXPECT_EQ(backends::sdl::WindowPointToScreen(90, 160, window, output), (engine::Vec2{180, 960}));
  EXPECT_EQ(backends::sdl::TouchPointToScreen(0.5f, 0.25f, output), (engine::Vec2{360, 960}));
  // A window not yet sized maps one to one.
  EXPECT_EQ(backends::sdl::WindowPointToScreen(10, 10, {0, 0}, {100, 100}), (engine::Vec2{10, 90}));
}

}  // namespace
