// ReadSvgSize: the natural size of an SVG from its root element's attributes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backends/sdl/picture_loader.h"
#include "support/temp_folder.h"

namespace {

// Writes each sample's markup to one temporary file, has ReadSvgSize read it back by path, and
// compares the outcome with the table.
TEST(SvgSizeTest, ReadsTheRootElementsSize) {
  struct Case {
    const char* svg;
    bool ok;
    int width, height;
  };
  // An explicit size wins over the viewBox, 50.4px comes back as 50, and data-width must not pass
  // for width: that case gets 8 x 9.
  const Case cases[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32">)", true, 64, 32},
      {R"(<svg width = '100px'  height='50.4px' viewBox="0 0 1 1">)", true, 100, 50},
      {R"(<svg viewBox="0 0 640 700"><rect stroke-width="3"/>)", true, 640, 700},
      {"<svg\n\twidth=\"20\"\nheight=\"10\">", true, 20, 10},
      {R"(<svg data-width="5" viewBox="0 0 8 9">)", true, 8, 9},
      {R"(<svg width="10em" height="10em">)", false, 0, 0},
      {R"(<svg width="10">)", false, 0, 0},
      {R"(<svg width="10" height=")", false, 0, 0},
      {R"(<html>)", false, 0, 0},
  };
  const test::TempFolder temp("svg_size");
  const auto file = temp.path() / "size_test.svg";
  for (const Case& c : cases) {
    // The unnamed stream closes as this statement ends, so the text is written out before the
    // read; opening truncates the previous case's.
    std::ofstream(file) << c.svg;
    int width = 0, height = 0;
    EXPECT_EQ(backends::sdl::ReadSvgSize(file.string(), width, height), c.ok) << c.svg;
    // After a failed read, width and height are left unchecked.
    if (c.ok) {
      EXPECT_EQ(width, c.width) << c.svg;
      EXPECT_EQ(height, c.height) << c.svg;
    }
  }
}

}  // namespace
