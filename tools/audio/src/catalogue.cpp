/*
 * Turns the music and effect plans into one list of outputs, and renders an output to its channel
 * count, length and loudness.
 */
#include "catalogue.h"

#include "effects.h"
#include "loudness.h"
#include "music.h"

namespace audiosynth {

std::vector<Output> Catalogue() {
  std::vector<Output> outputs;
  for (const TrackPlan& track : MusicCatalogue())
    outputs.push_back({"music/" + track.name, 2, true, kMusicRmsDb, kMusicPeakDb, 0.0f,
                       [track] { return ComposeTrack(track); }});
  for (const SoundPlan& sound : EffectCatalogue()) {
    const bool effect = sound.loudness == Loudness::Effect;
    outputs.push_back({sound.path, sound.stereo ? 2 : 1, false,
                       effect ? kEffectRmsDb : kJingleRmsDb, effect ? kEffectPeakDb : kJinglePeakDb,
                       0.2f, sound.render});
  }
  return outputs;
}

Stereo Produce(const Output& output) {
  Stereo signal = output.render();
  if (output.channels == 1) ToMono(signal);
  // A loop keeps its full length, because a cut would move its repeat point.
  if (!output.loop) TrimTail(signal);
  // Comes last, since mixing down and trimming both change the RMS.
  Normalise(signal, output.targetRmsDb, output.peakDb);
  return signal;
}

}  // namespace audiosynth
