/*
 * Delay hands a waiting coroutine to its host component, while Round scales by a power of ten,
 * rounds to a whole number and scales back.
 */
#include "game/util/task_util.h"

#include <cmath>

#include "engine/core/log.h"

namespace game {

engine::RoutineHandle TaskUtil::Delay(engine::Component* mon, engine::Callback action, float time) {
  if (!mon) {
    engine::Log::Error("TaskUtil.Delay: no host component; the action is dropped");
    return {};
  }
  return mon->StartRoutine(IEDelay(time, std::move(action)));
}

// Both parameters are taken by value, so the coroutine still owns its action after Delay has
// returned.
engine::Routine TaskUtil::IEDelay(float time, engine::Callback action) {
  co_await engine::WaitSeconds{time};
  if (action) action();
}

float TaskUtil::Round(float value, int32_t digits) {
  const float p = std::pow(10.0f, static_cast<float>(digits));
  const float v = value * p;
  // Only the split into whole and fractional parts is exact (double); the rest is float.
  const double whole = std::trunc(static_cast<double>(v));
  // An exact half goes to the even neighbour: 0.125 at 2 digits scales to 12.5, and 12 is even, so
  // the result is 0.12; 13.5 would become 14.
  const double fraction = static_cast<double>(v) - whole;
  const float w = static_cast<float>(whole);
  float result;
  if (v >= 0) {
    if (fraction != 0.5)
      result = std::floor(v + 0.5f);
    else
      result = std::fmod(whole, 2.0) == 0 ? w : w + 1;
  } else {
    if (fraction != -0.5)
      result = std::ceil(v - 0.5f);
    else
      result = std::fmod(whole, 2.0) == 0 ? w : w - 1;
  }
  return result / p;
}

}  // namespace game
