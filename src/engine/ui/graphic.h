#pragma once
// Graphic: the base of every drawn UI element (Image, RawImage, Text): a colour with alpha and
// whether the element takes part in the event system's ray-cast.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  // The alpha of the colour, for fades.
  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

  RectTransform* rectTransform() const;
  // The closest canvas above (or on) this element's object.
  Canvas* canvas() const;
};

}  // namespace engine
