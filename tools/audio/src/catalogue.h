#pragma once
// Every file the tool writes: what it is, how it is made and how loud it plays.
#include <functional>
#include <string>
#include <vector>

#include "signal.h"

namespace audiosynth {

struct Output {
  std::string path;  // below the audio folder, without extension ("music/menu_1")
  int channels;
  bool loop;
  double targetRmsDb;  // normalised to this RMS...
  double peakDb;       // ...with the peak at most this
  float quality;       // Vorbis VBR quality
  std::function<Stereo()> render;
};

// Loudness targets shared by each kind of file.
constexpr double kMusicRmsDb = -20, kMusicPeakDb = -1;
constexpr double kJingleRmsDb = -19, kJinglePeakDb = -2;
constexpr double kEffectRmsDb = -24, kEffectPeakDb = -9;  // short and soft

std::vector<Output> Catalogue();
// Renders an output and brings it to its loudness target, ready to be written.
Stereo Produce(const Output& output);

}  // namespace audiosynth
