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

  const std::string& fontFile() const;
};

}  // namespace engine
