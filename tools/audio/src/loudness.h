#pragma once
// Loudness figures and normalisation, so every file of a kind plays at the same level.
#include "signal.h"

namespace audiosynth {

struct Levels {
  double rmsDb;   // RMS over both channels, dB full scale
  double peakDb;  // highest absolute sample, dB full scale
};

Levels Measure(const Stereo& signal);
// Scales the signal to `rmsDb`, or less when that would put its peak above `peakCeilingDb`.
void Normalise(Stereo& signal, double rmsDb, double peakCeilingDb);
// Cuts a one-shot sound where it has fallen 48 dB below its peak for good (inaudible under the
// music), with a short fade.
void TrimTail(Stereo& signal);
// Averages the two channels into both (for files written as mono).
void ToMono(Stereo& signal);

}  // namespace audiosynth
