#pragma once
// Shrinking a text to fit its rectangle, measured on the device that draws it.
#include "engine/ui/text.h"
#include "platform/render_device.h"

namespace engine {

// `text` rendered for a box of boxWidthPx x boxHeightPx device pixels, lines wrapped at wrapPx
// (0: one line): at `basePx` when it fits or does not shrink, else at the largest size down to
// minShrink x basePx at which it fits. The size is remembered in text.fit, so a text that does
// not change is measured once.
platform::Texture RenderFittedText(platform::RenderDevice& device, Text& text, int basePx,
                                   int wrapPx, int boxWidthPx, int boxHeightPx);

}  // namespace engine
