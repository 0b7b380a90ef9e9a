// Tests of the contact sheet: its grid, and a sheet drawn on the offscreen SDL device from the
// shipped levels, in which each level's two pictures show and differ where its missing part is.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "backends/sdl/sdl_system.h"
#include "backends/sdl/software/software_render_device.h"
#include "contact_sheet.h"
#include "engine/core/log.h"
#include "sheet_layout.h"

namespace contact_sheet {
namespace {

// Checks the sheet in two ways. The grid test works on rectangles alone, while the drawing tests
// share a fixture that opens an offscreen device, draws the requested levels and reads the screen
// back into a pixel buffer. Pictures are then judged by counting pixels that differ from a colour
// or from another rectangle, with thresholds in place of reference images. Rectangles are
// half-open, so parts that only share an edge do not overlap.
bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
// The far edges may equal the sheet's size, since x + width is one past the last column.
bool Inside(const PixelRect& r, int width, int height) {
  return r.x >= 0 && r.y >= 0 && r.x + r.width <= width && r.y + r.height <= height;
}

TEST(SheetLayout, EveryPartOfEveryBlockIsOnTheSheetAndNoneOverlaps) {
  // The cases cover full rows, a partly filled last row (7 levels in 3 columns need 3 rows), fewer
  // levels than columns, and exactly one full row.
  struct Case {
    int cell, levels, columns;
  } cases[] = {{160, 140, 10}, {40, 7, 3}, {333, 1, 10}, {64, 12, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cell << " px, " << c.levels << " levels");
    const SheetLayout l = SheetLayout::For(c.cell, c.levels, c.columns);
    EXPECT_EQ(l.Solved(0).width, c.cell);
    // The height is rounded to the nearest pixel: a cell of 40 gives 43.75, so 44.
    EXPECT_EQ(l.Solved(0).height, static_cast<int>(std::lround(c.cell * 700.0 / 640.0)));
    std::vector<PixelRect> parts;
    for (int i = 0; i < c.levels; ++i)
      for (const PixelRect& r : {l.Label(i), l.Unsolved(i), l.Solved(i)}) {
        EXPECT_TRUE(Inside(r, l.width(), l.height())) << "level index " << i;
        // Each part is compared with the earlier ones before it joins the list, so no part meets
        // itself.
        for (const PixelRect& other : parts) EXPECT_FALSE(Overlap(r, other)) << "level index " << i;
        parts.push_back(r);
      }
    // Level i + columns sits under level i.
    if (c.levels > c.columns) {
      EXPECT_GT(l.Label(c.columns).y, l.Unsolved(0).y);
    }
  }
}

// 24-bit pixels read back from the device.
struct Sheet {
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  // Pixels are packed row by row, three bytes each. The caller must keep x and y in range.
  const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
  // Pixels of `r` that differ from `colour` by more than a little.
  int CountUnlike(const PixelRect& r, const uint8_t colour[3]) const {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x)
        for (int k = 0; k < 3; ++k)
          if (std::abs(at(x, y)[k] - colour[k]) > 24) {
            // One differing channel is enough, and the break keeps a pixel from counting twice.
            // Against white, 231 still passes as alike and 230 does not.
            ++n;
            break;
          }
    return n;
  }
  // Pixels that differ between two rectangles of the same size.
  int CountDifferent(const PixelRect& a, const PixelRect& b) const {
    // The loops take their size from `a`, so `b` must be at least as large.
    int n = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        for (int k = 0; k < 3; ++k)
          if (std::abs(at(a.x + x, a.y + y)[k] - at(b.x + x, b.y + y)[k]) > 24) {
            ++n;
            break;
          }
    return n;
  }
};

class DrawnSheet : public ::testing::Test {
 protected:
  // Uses EXPECT because a failed ASSERT returns no value, which a function returning a Sheet
  // cannot do.
  Sheet Draw(const SheetRequest& request, const SheetLayout& layout) {
    EXPECT_TRUE(sdl_.ok()) << sdl_.error();
    device_ = backends::sdl::SoftwareRenderDevice::CreateOffscreen(layout.width(), layout.height());
    EXPECT_TRUE(device_);
    missing_ = DrawSheet(*device_, layout, request);
    Sheet s;
    EXPECT_TRUE(device_->ReadPixels(s.rgb, s.width, s.height));
    return s;
  }

  backends::sdl::SdlSystem sdl_{backends::sdl::VideoMode::Offscreen};
  // Declared after sdl_, so it is destroyed first, while the SDL system still exists.
  std::unique_ptr<backends::sdl::SdlRenderDevice> device_;
  std::vector<int> missing_;
  engine::ScopedLogCapture log_;
};

constexpr uint8_t kWhite[3] = {255, 255, 255};

TEST_F(DrawnSheet, ShowsEachLevelUnsolvedAndSolvedUnderItsNumber) {
  const SheetLayout layout = SheetLayout::For(96, 3, 3);
  const Sheet sheet = Draw({CONTACT_SHEET_ASSET_DIR, 1, 3}, layout);
  // The rectangles below come from the layout, so they fit the pixel buffer only if the sizes
  // agree.
  ASSERT_EQ(sheet.width, layout.width());
  ASSERT_EQ(sheet.height, layout.height());
  EXPECT_TRUE(missing_.empty());
  const uint8_t* background = sheet.at(0, 0);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const PixelRect unsolved = layout.Unsolved(i), solved = layout.Solved(i);
    const int area = unsolved.width * unsolved.height;
    EXPECT_GT(sheet.CountUnlike(unsolved, kWhite), area / 4) << "the picture fills its card";
    EXPECT_GT(sheet.CountUnlike(solved, kWhite), area / 4);
    // The missing part: a short ink line, nowhere near the whole picture.
    const int changed = sheet.CountDifferent(unsolved, solved);
    // A 96 pixel cell gives pictures 105 high, an area of 10080, so 11 to 2519 pixels may change.
    EXPECT_GT(changed, 10);
    EXPECT_LT(changed, area / 4);
    EXPECT_GT(sheet.CountUnlike(layout.Label(i), background), 20) << "the label is written";
  }
  for (const engine::CaptureSink::Line& line : log_->lines())
    EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST_F(DrawnSheet, ALevelThatDoesNotLoadLeavesItsCardsEmptyAndIsReported) {
  const auto assets = std::filesystem::temp_directory_path() / "contact_sheet_test_assets";
  // Leftovers must go first: the copy below fails on a file that already exists.
  std::filesystem::remove_all(assets);
  std::filesystem::create_directories(assets / "Levels");
  for (const char* kept : {"Levels/Level_2.json", "Levels/art", "Levels/common"})
    std::filesystem::copy(std::filesystem::path(CONTACT_SHEET_ASSET_DIR) / kept, assets / kept,
                          std::filesystem::copy_options::recursive);
  const SheetLayout layout = SheetLayout::For(64, 2, 2);
  const Sheet sheet = Draw({assets, 1, 2}, layout);
  // Level 1 has no file here, yet it keeps block 0 and level 2 stays in block 1.
  EXPECT_EQ(missing_, std::vector<int>{1});
  EXPECT_TRUE(log_->Contains("Levels/Level_1"));
  EXPECT_EQ(sheet.CountUnlike(layout.Unsolved(0), kWhite), 0);
  EXPECT_EQ(sheet.CountUnlike(layout.Solved(0), kWhite), 0);
  EXPECT_GT(sheet.CountUnlike(layout.Unsolved(1), kWhite), 64 * 70 / 4) << "level 2 still shows";
  std::filesystem::remove_all(assets);
}

}  // namespace
}  // namespace contact_sheet
