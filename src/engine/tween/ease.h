#pragma once
// Easing: how a tween's progress (0 at the start, 1 at the end) maps to the share of the change
// applied. Back eases overshoot by 1.70158; Elastic and Bounce settle on the end value.
#include <functional>

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
  OutElastic,
  OutBounce,
};

// The ease of a tween that names none.
constexpr Ease kDefaultEase = Ease::OutQuad;

// A hand-made curve (e.g. an authored animation curve): progress in, eased share out.
using EaseCurve = std::function<float(float)>;

// The eased share at progress t in [0, 1].
float Evaluate(Ease ease, float t);

}  // namespace engine
