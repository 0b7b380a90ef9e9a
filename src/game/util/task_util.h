#pragma once
// TaskUtil: delayed actions on the frame loop of a host component, and decimal rounding.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"

namespace game {

class TaskUtil {
 public:
  // Runs `action` after `time` seconds of scaled game time, as a routine hosted by `mon`: if the
  // host's object is destroyed or deactivated first, the action never runs. An empty action just
  // waits. Returns the routine's handle (none when the host cannot host a routine).
  static engine::RoutineHandle Delay(engine::Component* mon, engine::Callback action, float time);
  // The waiting routine that Delay starts.
  static engine::Routine IEDelay(float time, engine::Callback action);
  // `value` rounded to `digits` decimals, ties to even, in single precision.
  static float Round(float value, int32_t digits);
};

}  // namespace game
