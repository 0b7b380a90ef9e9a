#pragma once
// Text: a label drawn with a TrueType font, placed in the element's rectangle by its alignment.
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 32;  // reference pixels
  TextAnchor alignment = TextAnchor::MiddleCenter;
  std::string font;   // a font file; empty: DefaultFontFile()
  bool wrap = false;  // break lines at the rectangle's width
  // Made smaller, down to minShrink of fontSize, until it fits its rectangle: one line its
  // width, wrapped text its height. Texts in other languages run longer than the English.
  bool shrinkToFit = true;
  float minShrink = 0.5f;

  const std::string& fontFile() const;

  // The last fit worked out, so a text that does not change is measured once.
  struct Fit {
    std::string text;
    int fontSize = 0, wrapPx = 0, boxWidthPx = 0, boxHeightPx = 0;
    int pixelSize = 0;
  };
  Fit fit;
};

}  // namespace engine
