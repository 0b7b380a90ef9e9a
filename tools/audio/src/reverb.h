#pragma once
// A small stereo room (Schroeder/Freeverb style: parallel damped combs, then all-passes), mixed
// into the signal. On a looping buffer the tail wraps around to the start.
#include "signal.h"

namespace audiosynth {

struct RoomSettings {
  double size = 0.82;      // comb feedback: longer tail as it nears 1
  double damping = 0.3;    // high frequencies fade faster
  double wet = 0.22;       // level of the room against the dry signal
  double tailSeconds = 3;  // how long the room rings after the signal ends
};

void AddReverb(Stereo& signal, const RoomSettings& room);

}  // namespace audiosynth
