/*
 * Appends each event that the silent device reports to events_, in call order, and answers queries
 * with copies of the matching ones.
 */
#include "backends/headless/audio/recording_audio_device.h"

namespace backends::headless {

RecordingAudioDevice::RecordingAudioDevice() {
  SetRecorder([this](const AudioEvent& event) { events_.push_back(event); });
}

std::vector<AudioEvent> RecordingAudioDevice::EventsOf(int source, AudioCall call) const {
  std::vector<AudioEvent> out;
  for (const AudioEvent& e : events_)
    if ((source == 0 || e.source == source) && e.call == call) out.push_back(e);
  return out;
}

}  // namespace backends::headless
