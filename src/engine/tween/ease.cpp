/*
 * Maps a progress to an eased share by choosing the tweeny easing for the enumerator and running
 * it from 0 to 1.
 */
#include "engine/tween/ease.h"

#include <tweeny/easing.h>

namespace engine {

namespace {
// tweeny's easings interpolate between a start and an end; 0 to 1 gives the eased share.
template <class Easing>
float Share(const Easing& easing, float t) {
  return easing.run(t, 0.0f, 1.0f);
}
}  // namespace

// At t = 0.5, InQuad gives 0.25 and OutQuad 0.75. Back eases leave [0, 1] on the way, so users of
// the result must accept shares outside it.
float Evaluate(Ease ease, float t) {
  using tweeny::easing;
  // There is no default case, so compilers that check enum switches can warn when a new Ease lacks
  // one.
  switch (ease) {
    case Ease::Linear:
      return Share(easing::linear, t);
    case Ease::InSine:
      return Share(easing::sinusoidalIn, t);
    case Ease::OutSine:
      return Share(easing::sinusoidalOut, t);
    case Ease::InOutSine:
      return Share(easing::sinusoidalInOut, t);
    case Ease::InQuad:
      return Share(easing::quadraticIn, t);
    case Ease::OutQuad:
      return Share(easing::quadraticOut, t);
    case Ease::InOutQuad:
      return Share(easing::quadraticInOut, t);
    case Ease::InCubic:
      return Share(easing::cubicIn, t);
    case Ease::OutCubic:
      return Share(easing::cubicOut, t);
    case Ease::InOutCubic:
      return Share(easing::cubicInOut, t);
    case Ease::InBack:
      return Share(easing::backIn, t);
    case Ease::OutBack:
      return Share(easing::backOut, t);
    case Ease::InOutBack:
      return Share(easing::backInOut, t);
    case Ease::OutElastic:
      return Share(easing::elasticOut, t);
    case Ease::OutBounce:
      return Share(easing::bounceOut, t);
  }
  // Reached only by a value that is no listed enumerator, which then acts as linear.
  return t;
}

}  // namespace engine
