#pragma once
// The audio device of a machine without audio output: nothing is heard, but every source keeps
// the state a real mixer would give it. A clip "plays" for its length as read from the file, on
// the device's own clock (the frames' real time steps), so game logic that asks isPlaying or
// time behaves as it does with sound.
#include <functional>
#include <memory>
#include <string>

#include "platform/audio.h"

namespace backends::headless {

// What a source was asked to do, as the recording double notes it.
enum class AudioCall { Clip, Volume, Loop, Play, Stop, Pause, UnPause, OneShot, Ended };

struct AudioEvent {
  long frame = 0;  // device updates before the call
  int source = 0;  // the source's id (sources are numbered from 1 in creation order)
  AudioCall call = AudioCall::Play;
  std::string clip;  // the clip's file ("" for none)
  float value = 0;   // Volume: the new volume; OneShot: the effective volume; Loop: 1 or 0
};

class SilentAudioDevice : public platform::AudioDevice {
 public:
  SilentAudioDevice();
  ~SilentAudioDevice() override;

  platform::AudioClipPtr LoadClip(const std::string& file) override;
  std::unique_ptr<platform::AudioSource> CreateSource(platform::AudioSourceKind kind) override;
  void SetPaused(bool paused) override;
  bool paused() const override;
  void Update(float unscaledDeltaTime) override;
  bool silent() const override { return true; }

  // A clip of the given length with no file behind it (for tests and generated sounds).
  static platform::AudioClipPtr MakeClip(std::string name, double length);

  // One-shot effects still within their length.
  int oneShotsPlaying() const;
  long frame() const;

  struct Mixer;

 protected:
  // Receives every call on every source (the recording double sets it).
  void SetRecorder(std::function<void(const AudioEvent&)> recorder);
  // The id of a source made by this device, or 0.
  int IdOf(const platform::AudioSource* source) const;

 private:
  std::shared_ptr<Mixer> mixer_;
};

}  // namespace backends::headless
