#include "effects.h"

#include <algorithm>

#include "instruments.h"
#include "reverb.h"

namespace audiosynth {
namespace {

struct Hit {
  double at;  // seconds
  double midi;
  double held;
  double velocity;
};

Stereo Notes(Instrument instrument, std::initializer_list<Hit> hits, float gain = 1,
             float spread = 0) {
  Stereo out;
  float pan = -spread;
  const float panStep = hits.size() > 1 ? 2 * spread / float(hits.size() - 1) : 0;
  uint64_t seed = 1;
  for (const Hit& h : hits) {
    out.Mix(RenderNote(instrument, h.midi, h.held, h.velocity, seed++), Samples(h.at), gain, pan);
    pan += panStep;
  }
  return out;
}

// Adds the room, then ends the sound at `length` seconds: the last 40 % fades out smoothly.
Stereo WithRoom(Stereo dry, double wet, double length) {
  AddReverb(dry, RoomSettings{0.78, 0.35, wet, length});
  const size_t end = std::min(dry.size(), Samples(length));
  const size_t fadeFrom = end * 6 / 10;
  for (size_t i = fadeFrom; i < end; ++i) {
    const float g =
        float(0.5 + 0.5 * std::cos(kPi * double(i - fadeFrom) / double(end - fadeFrom)));
    dry.left[i] *= g;
    dry.right[i] *= g;
  }
  dry.left.resize(end);
  dry.right.resize(end);
  return dry;
}

// A soft wooden "tock".
Stereo Button() { return WithRoom(Notes(Instrument::Marimba, {{0, 84, 0.05, 0.8}}), 0.12, 0.3); }

// Two rising bell notes: off we go.
Stereo PlayButton() {
  return WithRoom(Notes(Instrument::Bell, {{0, 72, 0.12, 0.7}, {0.09, 79, 0.25, 0.8}}, 1, 0.2f),
                  0.2, 0.9);
}

// A sparkle of high notes rising through C major 7.
Stereo Hint() {
  return WithRoom(
      Notes(Instrument::Bell,
            {{0, 84, 0.1, 0.5}, {0.06, 88, 0.1, 0.55}, {0.12, 91, 0.1, 0.6}, {0.18, 95, 0.3, 0.65}},
            1, 0.4f),
      0.25, 1.1);
}

// Paper sliding: a band of noise sweeping downwards.
Stereo PageTurn() {
  Stereo out;
  out.Mix(NoiseSweep(0.28, 3800, 1600, 0.9, 0.07, 7), 0, 1, -0.2f);
  out.Mix(NoiseSweep(0.22, 5200, 2600, 1.5, 0.05, 8), Samples(0.03), 0.5f, 0.2f);
  return WithRoom(out, 0.1, 0.4);
}

// The pencil on paper: a soft, grainy scratch that repeats back to back while a stroke is drawn,
// so it fades in and out and has no pitch to beat against the music.
Stereo Draw() {
  Stereo out;
  out.Mix(NoiseSweep(0.22, 2600, 3000, 2.5, 0.06, 11), 0, 1, 0);
  out.Mix(NoiseSweep(0.22, 5200, 4600, 3.0, 0.08, 12), 0, 0.35f, 0);
  return out;
}

// A stroke accepted: a bright major arpeggio with a held top note.
Stereo Success() {
  Stereo out =
      Notes(Instrument::Bell,
            {{0, 72, 0.1, 0.7}, {0.07, 76, 0.1, 0.7}, {0.14, 79, 0.1, 0.75}, {0.21, 84, 0.45, 0.8}},
            1, 0.3f);
  out.Mix(
      Notes(Instrument::EPiano, {{0.21, 60, 0.5, 0.5}, {0.21, 64, 0.5, 0.5}, {0.21, 67, 0.5, 0.5}}),
      0, 0.5f);
  return WithRoom(out, 0.25, 1.3);
}

// A stroke that does not solve the picture: two soft, falling wooden notes, muffled, so a miss
// is heard without sounding like a fault.
Stereo Miss() {
  return WithRoom(Notes(Instrument::Marimba, {{0, 67, 0.06, 0.45}, {0.1, 62, 0.16, 0.4}}, 0.8f),
                  0.15, 0.55);
}

// Level won: three short flourishes (the level's win pose picks one).
Stereo LevelWin1() {
  Stereo out = Notes(
      Instrument::Marimba,
      {{0, 67, 0.1, 0.8}, {0.1, 72, 0.1, 0.8}, {0.2, 76, 0.1, 0.85}, {0.3, 79, 0.4, 0.9}}, 1, 0.3f);
  out.Mix(Notes(Instrument::Pad, {{0.3, 60, 0.5, 0.7}, {0.3, 64, 0.5, 0.7}, {0.3, 67, 0.5, 0.7}}),
          0, 0.5f);
  return WithRoom(out, 0.25, 1.6);
}
Stereo LevelWin2() {
  Stereo out = Notes(Instrument::Bell, {{0, 79, 0.15, 0.7}, {0.15, 84, 0.5, 0.8}}, 1, 0.2f);
  out.Mix(
      Notes(
          Instrument::EPiano,
          {{0.15, 60, 0.6, 0.6}, {0.15, 64, 0.6, 0.6}, {0.15, 67, 0.6, 0.6}, {0.15, 72, 0.6, 0.6}}),
      0, 0.45f);
  return WithRoom(out, 0.25, 1.6);
}
Stereo LevelWin3() {
  Stereo out = Notes(Instrument::Pluck,
                     {{0, 72, 0.2, 0.8},
                      {0.08, 74, 0.2, 0.8},
                      {0.16, 76, 0.2, 0.8},
                      {0.24, 79, 0.2, 0.8},
                      {0.32, 84, 0.6, 0.9}},
                     1, 0.4f);
  return WithRoom(out, 0.25, 1.6);
}

// The win dialog's jingles (about 2.5 s, sounding while the music is ducked).
Stereo Jingle1() {
  Stereo out = Notes(Instrument::Bell,
                     {{0, 72, 0.15, 0.7},
                      {0.16, 76, 0.15, 0.7},
                      {0.32, 79, 0.15, 0.75},
                      {0.48, 84, 0.3, 0.8},
                      {0.8, 83, 0.15, 0.7},
                      {0.96, 84, 0.9, 0.85}},
                     0.9f, 0.3f);
  out.Mix(Notes(Instrument::EPiano, {{0, 48, 0.7, 0.6},
                                     {0, 55, 0.7, 0.5},
                                     {0, 64, 0.7, 0.5},
                                     {0.8, 43, 0.15, 0.6},
                                     {0.8, 59, 0.15, 0.5},
                                     {0.8, 62, 0.15, 0.5},
                                     {0.96, 48, 1.0, 0.7},
                                     {0.96, 60, 1.0, 0.6},
                                     {0.96, 64, 1.0, 0.6},
                                     {0.96, 67, 1.0, 0.6}}),
          0, 0.45f);
  out.Mix(
      Notes(Instrument::Pad, {{0.96, 60, 1.0, 0.6}, {0.96, 67, 1.0, 0.6}, {0.96, 76, 1.0, 0.6}}), 0,
      0.35f);
  return WithRoom(out, 0.25, 3.0);
}
Stereo Jingle2() {
  Stereo out = Notes(Instrument::Flute,
                     {{0, 67, 0.14, 0.8},
                      {0.15, 69, 0.14, 0.8},
                      {0.3, 72, 0.3, 0.85},
                      {0.6, 76, 0.14, 0.8},
                      {0.75, 74, 0.14, 0.8},
                      {0.9, 76, 0.9, 0.9}},
                     0.8f);
  out.Mix(Notes(Instrument::Pluck,
                {{0, 53, 0.5, 0.7},
                 {0.05, 60, 0.5, 0.6},
                 {0.1, 65, 0.5, 0.6},
                 {0.6, 55, 0.3, 0.7},
                 {0.65, 62, 0.3, 0.6},
                 {0.7, 67, 0.3, 0.6},
                 {0.9, 48, 1.1, 0.8},
                 {0.95, 55, 1.1, 0.7},
                 {1.0, 64, 1.1, 0.7},
                 {1.05, 72, 1.1, 0.7}},
                1, 0.3f),
          0, 0.55f);
  out.Mix(Notes(Instrument::Bell, {{0.9, 88, 0.8, 0.5}, {1.05, 91, 0.8, 0.5}}, 1, 0.5f), 0, 0.3f);
  return WithRoom(out, 0.25, 3.0);
}

}  // namespace

std::vector<SoundPlan> EffectCatalogue() {
  return {
      {"sfx/button", Loudness::Effect, false, Button},
      {"sfx/play", Loudness::Effect, false, PlayButton},
      {"sfx/hint", Loudness::Effect, false, Hint},
      {"sfx/page_turn", Loudness::Effect, false, PageTurn},
      {"sfx/draw", Loudness::Effect, false, Draw},
      {"sfx/success", Loudness::Effect, false, Success},
      {"sfx/miss", Loudness::Effect, false, Miss},
      {"win/level_win_1", Loudness::Jingle, false, LevelWin1},
      {"win/level_win_2", Loudness::Jingle, false, LevelWin2},
      {"win/level_win_3", Loudness::Jingle, false, LevelWin3},
      {"jingle/dialog_win_1", Loudness::Jingle, true, Jingle1},
      {"jingle/dialog_win_2", Loudness::Jingle, true, Jingle2},
  };
}

}  // namespace audiosynth
