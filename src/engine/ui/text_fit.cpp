#include "engine/ui/text_fit.h"

#include <algorithm>
#include <cmath>

namespace engine {

platform::Texture RenderFittedText(platform::RenderDevice& device, Text& text, int basePx,
                                   int wrapPx, int boxWidthPx, int boxHeightPx) {
  auto render = [&](int pixelSize) {
    return device.RenderText(text.text, text.fontFile(), pixelSize, wrapPx);
  };
  if (!text.shrinkToFit || boxWidthPx <= 0 || boxHeightPx <= 0) return render(basePx);
  Text::Fit& fit = text.fit;
  if (fit.pixelSize > 0 && fit.text == text.text && fit.fontSize == basePx &&
      fit.wrapPx == wrapPx && fit.boxWidthPx == boxWidthPx && fit.boxHeightPx == boxHeightPx)
    return render(fit.pixelSize);
  // A line of glyphs is taller than its font size: one line is held to the width of its box
  // (and to its height only when far taller), wrapped text to the height.
  const int height = wrapPx > 0 ? boxHeightPx : std::max(boxHeightPx, basePx * 3 / 2);
  const int smallest =
      std::min(basePx, std::max(1, static_cast<int>(std::ceil(basePx * text.minShrink))));
  auto fits = [&](platform::Texture texture) {
    const platform::TextureSize measured = device.SizeOf(texture);
    return texture && measured.width <= boxWidthPx && measured.height <= height;
  };
  int size = basePx;
  platform::Texture texture = render(size);
  if (!fits(texture) && size > smallest) {
    // The largest size below that fits, found by halving the range: a few renders, however
    // long the text (the smallest size when none fits).
    platform::Texture found;
    int low = smallest, high = basePx - 1;
    while (low <= high) {
      const int middle = low + (high - low) / 2;
      platform::Texture tried = render(middle);
      if (fits(tried)) {
        found = tried;
        size = middle;
        low = middle + 1;
      } else {
        high = middle - 1;
      }
    }
    if (!found) {
      size = smallest;
      found = render(size);
    }
    texture = found;
  }
  fit = {text.text, basePx, wrapPx, boxWidthPx, boxHeightPx, size};
  return texture;
}

}  // namespace engine
