#pragma once
// The audio device on SDL2_mixer: 44.1 kHz stereo output, streamed sources on the mixer's music
// stream, other sources each on a mixer channel of their own, and one-shot effects on the
// remaining channels so that they overlap. Loading a clip reads only its headers; effects are
// decoded into memory ahead of use, one per Update in the order loaded once the device has run a
// second (after the start's long frames), or when first played before their turn.
#include <memory>

#include "platform/audio.h"

namespace backends::sdl {

class SdlAudioDevice : public platform::AudioDevice {
 public:
  // Opens the default audio output. Returns nullptr after one information line when there is
  // none (a server, CI, a machine without sound): the caller then runs silent.
  static std::unique_ptr<SdlAudioDevice> Open();
  ~SdlAudioDevice() override;

  platform::AudioClipPtr LoadClip(const std::string& file) override;
  std::unique_ptr<platform::AudioSource> CreateSource(platform::AudioSourceKind kind) override;
  void SetPaused(bool paused) override;
  bool paused() const override;
  void Update(float unscaledDeltaTime) override;
  bool silent() const override { return false; }

  // One-shot effects sounding now.
  int oneShotsPlaying() const;
  // Clips decoded into memory so far (ahead of use or when first played).
  int clipsDecoded() const;

  struct Mixer;

 private:
  explicit SdlAudioDevice(std::shared_ptr<Mixer> mixer);
  void DecodeNextClip();
  std::shared_ptr<Mixer> mixer_;
  double secondsUpdated_ = 0;  // real time the device has been updated for
};

}  // namespace backends::sdl
