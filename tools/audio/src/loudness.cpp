/*
 * Measures stereo signals and rescales, trims or folds them in place. Normalise and TrimTail both
 * start from Measure, which works in decibels, and convert back to linear factors. Both channels
 * always get the same gain, so the balance holds.
 */
#include "loudness.h"

#include <algorithm>

namespace audiosynth {
namespace {

void Scale(Stereo& signal, double gain) {
  for (float& s : signal.left) s = float(s * gain);
  for (float& s : signal.right) s = float(s * gain);
}

// The floor turns silence into -180 dB instead of minus infinity.
double Db(double value) { return 20 * std::log10(std::max(value, 1e-9)); }
double FromDb(double db) { return std::pow(10.0, db / 20); }

}  // namespace

Levels Measure(const Stereo& signal) {
  double sum = 0, peak = 0;
  for (const auto* channel : {&signal.left, &signal.right})
    for (float s : *channel) {
      sum += double(s) * s;
      peak = std::max(peak, double(std::abs(s)));
    }
  const double rms = std::sqrt(sum / std::max<size_t>(1, 2 * signal.size()));
  return {Db(rms), Db(peak)};
}

void Normalise(Stereo& signal, double rmsDb, double peakCeilingDb) {
  const Levels now = Measure(signal);
  // The smaller gain wins: needing 6 dB for RMS with 5 dB of peak headroom applies 5 dB.
  Scale(signal, FromDb(std::min(rmsDb - now.rmsDb, peakCeilingDb - now.peakDb)));
}

void TrimTail(Stereo& signal) {
  const float floor = float(FromDb(-48) * FromDb(Measure(signal).peakDb));
  size_t end = signal.size();
  while (end > 0 && std::abs(signal.left[end - 1]) < floor &&
         std::abs(signal.right[end - 1]) < floor)
    --end;
  // Keeps up to 50 ms past the cut, which the fade then takes down to zero at the last sample.
  end = std::min(signal.size(), end + Samples(0.05));
  signal.left.resize(end);
  signal.right.resize(end);
  const size_t fade = std::min(end, Samples(0.05));
  for (size_t i = 0; i < fade; ++i) {
    const float g = float(i) / float(fade);
    signal.left[end - 1 - i] *= g;
    signal.right[end - 1 - i] *= g;
  }
}

void ToMono(Stereo& signal) {
  for (size_t i = 0; i < signal.size(); ++i)
    signal.left[i] = signal.right[i] = 0.5f * (signal.left[i] + signal.right[i]);
}

}  // namespace audiosynth
