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
  bool raycastTarget = true;

  // The tint (for tweens: a colour target and, through its alpha, a fade target).
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }

  RectTransform* rectTransform() const;
  // The closest canvas above (or on) this element's object.
  Canvas* canvas() const;

 private:
  Color color_ = Color::White();
};

}  // namespace engine
