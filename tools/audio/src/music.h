#pragma once
// The music: loops of 16 bars in a major key, composed from a chord progression by a few rules
// (4-bar phrases in the form A A' B A'', chord tones on the strong beats, steps between them, a
// cadence that leads back to the first bar), played by soft instruments in a small room.
#include <cstdint>
#include <string>
#include <vector>

#include "signal.h"

namespace audiosynth {

enum class MusicStyle {
  Menu,      // flute over electric-piano comping, light kick and shaker
  Gameplay,  // calm: sparse marimba over plucked arpeggios and a pad, no drums
  LevelList  // bright: bells over marimba arpeggios, bass, kick and shaker
};

struct Chord {
  int degree;  // 0 = I .. 6 = vii
  bool seventh = false;
};

struct TrackPlan {
  std::string name;
  MusicStyle style;
  int tonic;  // MIDI note of the key's tonic in the middle octave
  double bpm;
  std::vector<Chord> bars;  // one chord per 4/4 bar
  uint64_t seed;
};

// The track as a seamless loop: exactly bars x 4 beats long, its ringing notes and reverb tail
// folded into its beginning.
Stereo ComposeTrack(const TrackPlan& track);

// The six tracks: two per playlist.
std::vector<TrackPlan> MusicCatalogue();

}  // namespace audiosynth
