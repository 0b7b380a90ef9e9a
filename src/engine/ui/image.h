#pragma once
// Image: a picture (named by resource path, resolved through the Assets service) stretched over
// the element's rectangle, tinted by its colour; without a picture, a plain rectangle of the
// colour. preserveAspect fits the picture inside the rectangle instead; coverAspect fills the
// rectangle with the picture at its own aspect, cutting what overflows (a background on a
// screen of any shape).
#include <string>

#include "engine/render/picture_lookup.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  std::string sprite;  // resource path, "Levels/art/lv_1_before"; empty: a plain rectangle
  bool preserveAspect = false;
  bool coverAspect = false;  // wins over preserveAspect

  // The picture file of `sprite` ("" when there is none).
  const std::string& spriteFile() const;

 private:
  mutable PictureLookup lookup_;
};

}  // namespace engine
