#pragma once
// The sound effects and jingles: short, soft, in C major so that they sit well over any of the
// playlists.
#include <string>
#include <vector>

#include "signal.h"

namespace audiosynth {

enum class Loudness {
  Effect,  // short interface sounds: quiet
  Jingle   // win sounds and jingles: as loud as the music
};

struct SoundPlan {
  std::string path;  // below the audio folder, without extension ("sfx/button")
  Loudness loudness;
  bool stereo;
  Stereo (*render)();
};

std::vector<SoundPlan> EffectCatalogue();

}  // namespace audiosynth
