#pragma once
// The recording double of the audio device: the silent device, plus a journal of every call made
// on its sources (clip, volume, loop, play, stop, pause, one-shot, and each clip that ended),
// each stamped with the device frame in which it happened.
#include <vector>

#include "backends/headless/audio/silent_audio_device.h"

namespace backends::headless {

class RecordingAudioDevice : public SilentAudioDevice {
 public:
  RecordingAudioDevice();

  const std::vector<AudioEvent>& events() const { return events_; }
  void ClearEvents() { events_.clear(); }

  using SilentAudioDevice::IdOf;
  // The calls of one kind on one source (`source` 0: on any source).
  std::vector<AudioEvent> EventsOf(int source, AudioCall call) const;
  int Count(int source, AudioCall call) const { return int(EventsOf(source, call).size()); }

 private:
  std::vector<AudioEvent> events_;
};

}  // namespace backends::headless
