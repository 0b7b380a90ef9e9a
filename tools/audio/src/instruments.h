#pragma once
// Soft synthesised instruments. Each renders one note as a mono signal that includes its release:
// `seconds` is how long the key is held, velocity 0..1.
#include <vector>

#include "signal.h"

namespace audiosynth {

enum class Instrument {
  EPiano,   // FM electric piano: a warm tine with a bell-like attack
  Bell,     // FM celesta/glockenspiel
  Marimba,  // struck wooden bar: sine with a fast-decaying fourth partial
  Flute,    // breathy sine lead with delayed vibrato
  Pluck,    // Karplus-Strong nylon string
  Pad,      // additive, detuned, slow swell
  Bass,     // round sine bass with a little second harmonic
};

std::vector<float> RenderNote(Instrument instrument, double midiNote, double seconds,
                              double velocity, uint64_t seed = 1);

// Light percussion for the livelier playlists.
std::vector<float> SoftKick(double velocity);
std::vector<float> Shaker(double velocity, uint64_t seed);

// Shaped noise, for effects: band-passed around `centreHz` (moving to `endHz`), with an attack
// and a decay envelope.
std::vector<float> NoiseSweep(double seconds, double centreHz, double endHz, double q,
                              double attack, uint64_t seed);

}  // namespace audiosynth
