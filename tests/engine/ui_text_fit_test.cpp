// Shrinking a text to fit its box: the largest size that fits, found with a few renders however
// long the text, and remembered while nothing changes. The recording device measures a glyph
// as half its size wide and a line as 1.25 times its size high.
#include "engine/ui/text_fit.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "backends/headless/render/recording_render_device.h"

namespace {

// The size a texture the device made was rendered at.
int SizeOf(const backends::headless::RecordingRenderDevice& device, platform::Texture texture) {
  for (const auto& text : device.texts)
    if (text.texture == texture) return text.pixelSize;
  return 0;
}

TEST(TextFitTest, TheLargestSizeThatFitsWithFewRendersHoweverLongTheText) {
  struct Case {
    const char* name;
    size_t chars;
    int wrapPx, boxWidthPx, boxHeightPx;
    int fitted;
  } cases[] = {
      {"fits as it is", 5, 0, 400, 60, 40},
      {"one line, a little too wide", 20, 0, 290, 60, 29},
      {"wrapped, too many lines", 40, 200, 200, 100, 26},
      {"never fits: the smallest size", 1000, 0, 100, 60, 20},
      {"half a million characters", 500'000, 0, 300, 60, 20},
      {"half a million characters, wrapped", 500'000, 300, 300, 200, 20},
  };
  constexpr int kBase = 40;  // and a smallest size of 20
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backends::headless::RecordingRenderDevice device;
    engine::Text text;
    text.text = std::string(c.chars, 'x');
    platform::Texture drawn =
        engine::RenderFittedText(device, text, kBase, c.wrapPx, c.boxWidthPx, c.boxHeightPx);
    EXPECT_EQ(SizeOf(device, drawn), c.fitted);
    // The base size, then halving the sizes below it, then (when none fits) the smallest.
    EXPECT_LE(device.texts.size(), 2u + std::bit_width(unsigned(kBase - 20)));
    // Asked again unchanged: the size found is used at once.
    const size_t renders = device.texts.size();
    EXPECT_EQ(engine::RenderFittedText(device, text, kBase, c.wrapPx, c.boxWidthPx, c.boxHeightPx),
              drawn);
    EXPECT_EQ(device.texts.size(), renders + 1);
    EXPECT_EQ(device.texts.back().pixelSize, c.fitted);
  }
}

TEST(TextFitTest, EachFittedSizeFitsAndTheNextDoesNot) {
  backends::headless::RecordingRenderDevice device;
  engine::Text text;
  for (size_t chars = 1; chars <= 60; ++chars) {
    text.text = std::string(chars, 'x');
    const platform::Texture drawn = engine::RenderFittedText(device, text, 40, 0, 300, 60);
    const int size = SizeOf(device, drawn);
    SCOPED_TRACE(chars);
    if (size > 20) {
      EXPECT_LE(device.SizeOf(drawn).width, 300);
    }
    if (size < 40) {
      EXPECT_GT(device.SizeOf(device.RenderText(text.text, text.fontFile(), size + 1, 0)).width,
                300);
    }
  }
}

}  // namespace
