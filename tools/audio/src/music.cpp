/*
 * Composes each track from its chord list and renders it to stereo. Melody writes the tune as a
 * list of notes timed in beats, and Arranger then plays it, adds the accompaniment bar by bar and
 * applies reverb to the whole mix. Pitches are handled as scale steps and become MIDI notes
 * through ScaleNote, so every part stays in the key. All random choices derive from the track's
 * seed, and because the Arranger draws from one shared generator, adding or reordering its calls
 * changes the later notes.
 */
#include "music.h"

#include <algorithm>
#include <cstdlib>

#include "instruments.h"
#include "reverb.h"

namespace audiosynth {
namespace {

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

// The MIDI note of scale step `step` (0 = tonic; may be negative or above 7).
int ScaleNote(int tonic, int step) {
  // Rounds down for negative steps too, where plain division would round towards zero. Step -1
  // gives octave -1 and index 6, so -12 + 11 is one semitone below the tonic; step 9 gives 12 + 4
  // = 16.
  const int octave = (step >= 0 ? step / 7 : (step - 6) / 7);
  return tonic + 12 * octave + kMajor[step - 7 * octave];
}

// Stacks thirds by taking every second scale step. The results may pass 7: degree 4 gives 4, 6 and
// 8.
std::vector<int> ChordSteps(const Chord& chord) {
  std::vector<int> steps = {chord.degree, chord.degree + 2, chord.degree + 4};
  if (chord.seventh) steps.push_back(chord.degree + 6);
  return steps;
}

bool IsChordTone(int step, const Chord& chord) {
  // Octaves are ignored, so step 1 matches the 8 of a chord on degree 4. The second modulo is
  // needed because % keeps the sign of a negative difference.
  for (int s : ChordSteps(chord))
    if (((step - s) % 7 + 7) % 7 == 0) return true;
  return false;
}

struct Note {
  double beat;  // start, in beats from the loop start
  double beats;
  int midi;
  double velocity;
};

// Bar rhythms in eighth notes; a negative length is a rest.
const std::vector<std::vector<int>> kBusyRhythms = {{2, 2, 2, 2}, {1, 1, 2, 2, 2}, {3, 1, 2, 2},
                                                    {2, 1, 1, 4}, {2, 2, 1, 1, 2}, {3, 1, 3, 1}};
// In this table, as in the other two, the lengths of a row without their signs must add up to 8,
// one full bar; Phrase does not check it.
const std::vector<std::vector<int>> kCalmRhythms = {{4, 2, 2},  {2, 2, 4},     {3, 1, 4},
                                                    {4, -2, 2}, {2, -2, 2, 2}, {6, 2}};
const std::vector<std::vector<int>> kCadences = {{4, 4}, {2, 2, 4}, {6, -2}};

// One 4-bar phrase of melody. The same seed gives the same rhythm and the same choices, so a
// repeated phrase over other chords keeps its shape.
void Phrase(std::vector<Note>& out, const TrackPlan& track, int firstBar, uint64_t seed,
            int registerShift, bool finalCadence, int& step) {
  // The number of draws depends on the rhythm and not on the chords, so phrases with the same seed
  // stay in step draw for draw. Pitches can still differ, as they follow the chord and the
  // incoming `step`.
  Random random(seed);
  const auto& rhythms = track.style == MusicStyle::Gameplay ? kCalmRhythms : kBusyRhythms;
  const auto& motif = rhythms[random.Below(int(rhythms.size()))];
  const auto& answer = rhythms[random.Below(int(rhythms.size()))];
  const auto& cadence = kCadences[random.Below(int(kCadences.size()))];
  const std::vector<int>* bars[4] = {&motif, &answer, &motif, &cadence};
  // Limits in scale steps, twelve in all, so every chord has several tones inside them and the
  // candidate list is never empty.
  const int low = -2 + registerShift, high = 9 + registerShift;
  for (int b = 0; b < 4; ++b) {
    const Chord& chord = track.bars[size_t(firstBar + b) % track.bars.size()];
    int eighth = 0;
    const auto& rhythm = *bars[b];
    for (size_t n = 0; n < rhythm.size(); ++n) {
      const int length = std::abs(rhythm[n]);
      const bool rest = rhythm[n] < 0;
      // True on beats 1 and 3, the only starts divisible by four eighths.
      const bool strong = eighth % 4 == 0;
      const bool last = b == 3 && n + 1 == rhythm.size();
      if (!rest) {
        if (strong || last) {
          // The nearest chord tone, sometimes the second nearest, staying in range.
          std::vector<int> candidates;
          for (int s = low; s <= high; ++s)
            if (IsChordTone(s, chord)) candidates.push_back(s);
          std::sort(candidates.begin(), candidates.end(),
                    [&](int a, int c) { return std::abs(a - step) < std::abs(c - step); });
          // From step 3 over a chord on degree 4, the nearest tones are 4 and then 1, so 4 is
          // taken 70 % of the time and 1 otherwise.
          step =
              candidates[random.Uniform() < 0.7 ? 0 : std::min<size_t>(1, candidates.size() - 1)];
          if (last && finalCadence) step = 4;  // the fifth, over V, leads back to the start
        } else {
          // A step up or down, leaning back towards the middle of the range.
          const int middle = (low + high) / 2;
          // Above the middle the line turns down with a chance of 70 %, elsewhere with 30 %.
          const int dir = random.Uniform() < (step > middle ? 0.7 : 0.3) ? -1 : 1;
          step = std::clamp(step + dir * (random.Uniform() < 0.8 ? 1 : 2), low, high);
        }
        const double velocity = (strong ? 0.85 : 0.7) + 0.1 * random.Uniform();
        // Eighths become beats by halving: bar 1, eighth 3 starts at beat 5.5. The factor 0.92
        // leaves a small gap before the next note.
        out.push_back({double((firstBar + b) * 8 + eighth) / 2, length / 2.0 * 0.92,
                       ScaleNote(track.tonic + 12, step), velocity});
      }
      eighth += length;
    }
  }
}

std::vector<Note> Melody(const TrackPlan& track) {
  std::vector<Note> notes;
  // Starts on the third and is passed by reference, so each phrase continues from where the last
  // one ended.
  int step = 2;
  // Bars left over after the last group of four get accompaniment but no melody.
  const int phrases = int(track.bars.size()) / 4;
  for (int p = 0; p < phrases; ++p) {
    const bool contrast = p % 4 == 2;  // A A' B A''
    // Seed 11 gives 344 for the A phrases and 348 for the contrasting one, so the A phrases share
    // their rhythm.
    const uint64_t seed = track.seed * 31 + (contrast ? 7 : 3);
    Phrase(notes, track, p * 4, seed, contrast ? 2 : 0, p == phrases - 1, step);
  }
  return notes;
}

// A close voicing of the chord around the tonic: every note within a sixth above tonic - 5.
std::vector<int> Voicing(const TrackPlan& track, const Chord& chord) {
  std::vector<int> notes;
  for (int s : ChordSteps(chord)) {
    // The loops below fold the note into tonic - 5 to tonic + 7. That span is wider than an
    // octave, so the second loop cannot undo the first. With tonic 60, the chord on degree 4 goes
    // from 67, 71, 74 to 59, 62, 67 after sorting.
    int midi = ScaleNote(track.tonic, s);
    while (midi > track.tonic + 7) midi -= 12;
    while (midi < track.tonic - 5) midi += 12;
    notes.push_back(midi);
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

// Plays one track into one buffer. It keeps a reference to the plan, which must outlive it, and
// Render moves the buffer out, so an instance serves for a single Render.
class Arranger {
 public:
  explicit Arranger(const TrackPlan& track)
      : track_(track),
        beat_(60.0 / track.bpm),
        out_(Samples(track.bars.size() * 4 * beat_), true),
        random_(track.seed) {}

  void Play(Instrument instrument, const Note& note, float gain, float pan, double humanise = 0) {
    // Spreads the start over half of `humanise` seconds either way, so 0.012 means up to 6 ms. A
    // number is drawn even when the spread is zero.
    const double jitter = humanise * (random_.Uniform() - 0.5);
    // Without the lower bound, jitter on the first beat could give a negative start time.
    const double start = std::max(0.0, note.beat * beat_ + jitter);
    out_.Mix(RenderNote(instrument, note.midi, note.beats * beat_, note.velocity, random_.Next()),
             Samples(start), gain, pan);
  }
  void Hit(const std::vector<float>& sound, double beat, float gain, float pan) {
    out_.Mix(sound, Samples(beat * beat_), gain, pan);
  }

  Stereo Render() {
    const auto melody = Melody(track_);
    const Instrument lead = track_.style == MusicStyle::Menu       ? Instrument::Flute
                            : track_.style == MusicStyle::Gameplay ? Instrument::Marimba
                                                                   : Instrument::Bell;
    const float leadGain = track_.style == MusicStyle::Menu ? 0.42f : 0.5f;
    for (const Note& n : melody) Play(lead, n, leadGain, 0.1f);
    for (size_t bar = 0; bar < track_.bars.size(); ++bar) Accompany(int(bar));
    // Comes after every part has been mixed, so that all of them share the same room.
    AddReverb(out_, RoomSettings{0.84, 0.3, track_.style == MusicStyle::Gameplay ? 0.3 : 0.22, 0});
    return std::move(out_);
  }

 private:
  void Accompany(int bar) {
    const Chord& chord = track_.bars[size_t(bar)];
    const double b0 = bar * 4.0;
    const auto voicing = Voicing(track_, chord);
    // Two octaves below the tonic: with tonic 60 and degree 4 the root is 43 and the fifth 50.
    const int bassRoot = ScaleNote(track_.tonic - 24, chord.degree);
    const int bassFifth = ScaleNote(track_.tonic - 24, chord.degree + 4);
    for (int midi : voicing) Play(Instrument::Pad, {b0, 4.0, midi, 0.8}, 0.16f, -0.3f);

    switch (track_.style) {
      case MusicStyle::Menu: {
        // Electric-piano comping on 1 and the "and" of 2, bass on 1 and 3.
        for (auto [beat, beats] : {std::pair{0.0, 1.4}, std::pair{1.5, 1.0}, std::pair{3.0, 0.9}})
          for (size_t i = 0; i < voicing.size(); ++i)
            Play(Instrument::EPiano, {b0 + beat, beats, voicing[i], beat == 0 ? 0.8 : 0.6}, 0.17f,
                 -0.25f + 0.25f * float(i), 0.012);
        Play(Instrument::Bass, {b0, 1.8, bassRoot, 0.9}, 0.45f, 0);
        // Odd bars, counted from 0, move to the fifth on beat 3; even ones repeat the root.
        Play(Instrument::Bass, {b0 + 2, 1.8, bar % 2 ? bassFifth : bassRoot, 0.8}, 0.45f, 0);
        Drums(b0, true);
        break;
      }
      case MusicStyle::Gameplay: {
        // Broken chords on the plucked string, up and back down, in eighths.
        const int order[8] = {0, 1, 2, 3, 2, 1, 2, 1};
        for (int e = 0; e < 8; ++e) {
          // A four-note chord uses its own notes for indices 0 to 3. With a triad, index 3 falls
          // past the end and becomes the lowest note one octave above the arpeggio's start.
          const size_t i = size_t(order[e]) % (voicing.size() + 1);
          const int midi = i < voicing.size() ? voicing[i] + 12 : voicing[0] + 24;
          Play(Instrument::Pluck, {b0 + e * 0.5, 0.9, midi, e % 2 ? 0.55 : 0.7}, 0.3f,
               -0.35f + 0.1f * float(e), 0.01);
        }
        Play(Instrument::Bass, {b0, 3.8, bassRoot, 0.8}, 0.42f, 0);
        break;
      }
      case MusicStyle::LevelList: {
        const int order[8] = {0, 2, 1, 2, 0, 2, 1, 2};
        for (int e = 0; e < 8; ++e)
          Play(Instrument::Marimba,
               {b0 + e * 0.5, 0.4, voicing[size_t(order[e]) % voicing.size()] + 12,
                e % 2 ? 0.5 : 0.7},
               0.22f, e % 2 ? 0.35f : -0.35f, 0.008);
        for (int q = 0; q < 4; ++q)
          Play(Instrument::Bass, {b0 + q, 0.8, q % 2 ? bassFifth : bassRoot, q == 0 ? 0.9 : 0.75},
               0.42f, 0);
        Drums(b0, false);
        break;
      }
    }
  }

  void Drums(double b0, bool halfTime) {
    // One rendered kick serves the whole bar, while each shaker hit below gets its own seed and so
    // its own noise.
    const auto kick = SoftKick(0.9);
    for (int q = 0; q < 4; q += halfTime ? 2 : 1) Hit(kick, b0 + q, q == 0 ? 0.32f : 0.26f, 0);
    for (int e = 0; e < 8; ++e)
      Hit(Shaker(e % 2 ? 1.0 : 0.55, random_.Next()), b0 + e * 0.5, 0.05f, 0.3f);
  }

  const TrackPlan& track_;
  // Must stay declared before `out_`, whose length is computed from it during construction.
  double beat_;
  Stereo out_;
  Random random_;
};

std::vector<Chord> Progression(std::initializer_list<int> degrees, bool sevenths) {
  std::vector<Chord> bars;
  for (int d : degrees) bars.push_back({d, sevenths});
  return bars;
}

}  // namespace

Stereo ComposeTrack(const TrackPlan& track) { return Arranger(track).Render(); }

// Every list holds 16 chords, four full phrases for Melody. At 96 bpm that makes 64 beats or 40 s.
std::vector<TrackPlan> MusicCatalogue() {
  // Degrees: 0 I, 1 ii, 2 iii, 3 IV, 4 V, 5 vi. Each loop ends on V, which leads back to its I.
  return {
      {"menu_1", MusicStyle::Menu, 60, 96,
       Progression({0, 4, 5, 3, 0, 4, 3, 4, 5, 3, 0, 4, 3, 4, 0, 4}, false), 11},
      {"menu_2", MusicStyle::Menu, 60, 96,
       Progression({0, 5, 3, 4, 0, 5, 1, 4, 3, 4, 2, 5, 1, 4, 0, 4}, false), 12},
      {"gameplay_1", MusicStyle::Gameplay, 65, 84,
       Progression({0, 3, 2, 5, 1, 4, 0, 0, 3, 4, 2, 5, 1, 1, 4, 4}, true), 21},
      {"gameplay_2", MusicStyle::Gameplay, 65, 84,
       Progression({5, 1, 4, 0, 5, 1, 3, 4, 0, 2, 3, 0, 1, 2, 3, 4}, true), 22},
      {"levels_1", MusicStyle::LevelList, 62, 104,
       Progression({0, 3, 0, 4, 5, 3, 4, 4, 0, 3, 5, 4, 3, 4, 0, 4}, false), 31},
      {"levels_2", MusicStyle::LevelList, 62, 104,
       Progression({0, 2, 3, 4, 0, 2, 1, 4, 5, 4, 3, 0, 1, 3, 4, 4}, false), 32},
  };
}

}  // namespace audiosynth
