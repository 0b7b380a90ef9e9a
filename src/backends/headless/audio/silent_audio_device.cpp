/*
 * Simulates audio playback without sound: clips have a length, and sources move a position forward
 * as Update passes time. The device and its sources share one Mixer, which holds the frame
 * counter, the pause flag, the list of live sources, the owner of the music stream and the
 * remaining one-shot times. Calls on a source change its state at once and are reported to the
 * recorder, if one is set, with the current frame. Clips that run out are reported from within
 * Update.
 */
#include "backends/headless/audio/silent_audio_device.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/clip_length.h"
#include "platform/log.h"

namespace backends::headless {
namespace {

using platform::AudioClipPtr;
using platform::AudioSourceKind;

class SilentClip : public platform::AudioClip {
 public:
  SilentClip(std::string file, double length) : file_(std::move(file)), length_(length) {}
  const std::string& file() const override { return file_; }
  double length() const override { return length_; }

 private:
  std::string file_;
  double length_;
};

class SilentSource;

}  // namespace

// Held by shared pointer from the device and from each source, so a source may outlive its device.
struct SilentAudioDevice::Mixer {
  long frame = 0;
  bool paused = false;
  // Ids begin at 1, which leaves 0 free as the answer of IdOf for an unknown source.
  int nextId = 1;
  // Not owned: a source enters itself on construction and must leave on destruction, or Update
  // would follow a dangling pointer.
  std::vector<SilentSource*> sources;
  SilentSource* streamOwner = nullptr;
  std::vector<double> oneShotsLeft;  // seconds each sounding one-shot still has
  std::function<void(const AudioEvent&)> recorder;

  void Note(int source, AudioCall call, const AudioClipPtr& clip, float value = 0) {
    if (recorder) recorder(AudioEvent{frame, source, call, clip ? clip->file() : "", value});
  }
};

namespace {

class SilentSource : public platform::AudioSource {
 public:
  SilentSource(std::shared_ptr<SilentAudioDevice::Mixer> mixer, AudioSourceKind kind)
      : mixer_(std::move(mixer)), id_(mixer_->nextId++), kind_(kind) {
    mixer_->sources.push_back(this);
  }
  ~SilentSource() override {
    std::erase(mixer_->sources, this);
    if (mixer_->streamOwner == this) mixer_->streamOwner = nullptr;
  }

  int id() const { return id_; }

  void SetClip(AudioClipPtr clip) override {
    // Changing the clip ends playback, also when the new clip is null. Together with the check in
    // Play this ensures that a playing source has a clip, which Advance relies on.
    Halt();
    clip_ = std::move(clip);
    mixer_->Note(id_, AudioCall::Clip, clip_);
  }
  const AudioClipPtr& clip() const override { return clip_; }

  void SetVolume(float volume) override {
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Compared after clamping: 1.5 on a source already at 1 becomes 1 and leaves no event.
    if (volume == volume_) return;
    volume_ = volume;
    mixer_->Note(id_, AudioCall::Volume, clip_, volume_);
  }
  float volume() const override { return volume_; }
  void SetLoop(bool loop) override {
    if (loop == loop_) return;
    loop_ = loop;
    mixer_->Note(id_, AudioCall::Loop, clip_, loop ? 1.0f : 0.0f);
  }
  bool loop() const override { return loop_; }

  void Play() override {
    if (!clip_) return;
    if (kind_ == AudioSourceKind::Stream) {
      // The one music stream: a second streamed source takes it over.
      if (mixer_->streamOwner && mixer_->streamOwner != this) mixer_->streamOwner->Halt();
      // Ownership stays after a stop or an end; a later takeover then halts a source that is
      // already silent. The displaced source gets no Stop event.
      mixer_->streamOwner = this;
    }
    playing_ = true;
    paused_ = false;
    // Play restarts from the beginning, even on a paused source; UnPause is the call that
    // continues.
    position_ = 0;
    mixer_->Note(id_, AudioCall::Play, clip_);
  }
  void Stop() override {
    Halt();
    // Noted even when nothing was playing, unlike Pause and UnPause, which ignore calls without
    // effect.
    mixer_->Note(id_, AudioCall::Stop, clip_);
  }
  void Pause() override {
    if (!playing_ || paused_) return;
    paused_ = true;
    mixer_->Note(id_, AudioCall::Pause, clip_);
  }
  void UnPause() override {
    if (!paused_) return;
    paused_ = false;
    mixer_->Note(id_, AudioCall::UnPause, clip_);
  }
  bool isPlaying() const override { return playing_ && !paused_; }
  double time() const override { return playing_ ? position_ : 0.0; }

  void PlayOneShot(const AudioClipPtr& clip, float volumeScale) override {
    if (!clip) return;
    // One-shots belong to the mixer, so they overlap freely and run on after their source is
    // stopped, paused or destroyed.
    mixer_->oneShotsLeft.push_back(clip->length());
    // The source volume is applied at the moment of the call: 0.5 with a scale of 1.5 is noted as
    // 0.75.
    mixer_->Note(id_, AudioCall::OneShot, clip, std::clamp(volume_ * volumeScale, 0.0f, 1.0f));
  }

  void Advance(double dt) {
    if (!playing_ || paused_) return;
    position_ += dt;
    const double length = clip_->length();
    if (loop_ && length > 0) {
      // Keeps the overshoot: at 1.9 s of a 2 s clip, a step of 0.3 gives 2.2 and wraps to 0.2. A
      // looping clip of zero length takes the other branch and ends, as fmod by zero gives no
      // number.
      position_ = std::fmod(position_, length);
    } else if (position_ >= length) {
      // Halted before the note, so a recorder that asks the source finds it no longer playing.
      Halt();
      mixer_->Note(id_, AudioCall::Ended, clip_);
    }
  }

 private:
  void Halt() {
    playing_ = paused_ = false;
    position_ = 0;
  }

  std::shared_ptr<SilentAudioDevice::Mixer> mixer_;
  int id_;
  AudioSourceKind kind_;
  AudioClipPtr clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool playing_ = false;  // started and not stopped or ended (it may be paused)
  // True only while `playing_` is true as well: Pause requires it, and Halt clears both.
  bool paused_ = false;
  double position_ = 0;
};

}  // namespace

SilentAudioDevice::SilentAudioDevice() : mixer_(std::make_shared<Mixer>()) {}
SilentAudioDevice::~SilentAudioDevice() = default;

platform::AudioClipPtr SilentAudioDevice::LoadClip(const std::string& file) {
  std::string error;
  const auto length = engine::ReadClipLength(file, error);
  if (!length) {
    platform::Log::Error("Audio: cannot load clip " + file + ": " + error);
    return nullptr;
  }
  return std::make_shared<SilentClip>(file, *length);
}

platform::AudioClipPtr SilentAudioDevice::MakeClip(std::string name, double length) {
  return std::make_shared<SilentClip>(std::move(name), length);
}

std::unique_ptr<platform::AudioSource> SilentAudioDevice::CreateSource(AudioSourceKind kind) {
  return std::make_unique<SilentSource>(mixer_, kind);
}

void SilentAudioDevice::SetPaused(bool paused) { mixer_->paused = paused; }
bool SilentAudioDevice::paused() const { return mixer_->paused; }

void SilentAudioDevice::Update(float unscaledDeltaTime) {
  if (!mixer_->paused) {
    // The recorder can be called from this loop, so it must not create or destroy sources, which
    // would change the list during iteration.
    for (SilentSource* source : mixer_->sources) source->Advance(unscaledDeltaTime);
    for (double& left : mixer_->oneShotsLeft) left -= unscaledDeltaTime;
    std::erase_if(mixer_->oneShotsLeft, [](double left) { return left <= 0; });
  }
  // Counts while paused too. It comes last, so clips ending in the first Update carry frame 0 and
  // calls made after it carry frame 1.
  ++mixer_->frame;
}

int SilentAudioDevice::oneShotsPlaying() const { return int(mixer_->oneShotsLeft.size()); }
long SilentAudioDevice::frame() const { return mixer_->frame; }

void SilentAudioDevice::SetRecorder(std::function<void(const AudioEvent&)> recorder) {
  mixer_->recorder = std::move(recorder);
}

int SilentAudioDevice::IdOf(const platform::AudioSource* source) const {
  for (SilentSource* s : mixer_->sources)
    if (s == source) return s->id();
  return 0;
}

}  // namespace backends::headless
