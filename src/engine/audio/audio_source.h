#pragma once
// AudioSource: a component that plays clips on a source of the world's audio device. It holds
// the clip, volume and loop setting (scene data) and makes its device source on first use, so a
// scene may be built before the device is installed. Without a device it stays silent and
// reports that nothing plays.
#include <memory>

#include "engine/core/component.h"
#include "platform/audio.h"

namespace engine {

class AudioSource : public Component {
 public:
  // Streamed sources (music) play from the file as they go; set before the first use.
  bool streamed = false;
  // Starts the clip before the component's first frame.
  bool playOnAwake = false;

  void SetClip(platform::AudioClipPtr clip);
  const platform::AudioClipPtr& clip() const { return clip_; }
  void SetVolume(float volume);
  float volume() const { return volume_; }
  void SetLoop(bool loop);
  bool loop() const { return loop_; }

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  double time() const;
  // Plays `clip` once at volume() * volumeScale, overlapping everything else.
  void PlayOneShot(const platform::AudioClipPtr& clip, float volumeScale = 1.0f);

  // The device source, made now if there is none yet; nullptr without a device.
  platform::AudioSource* deviceSource();

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  std::unique_ptr<platform::AudioSource> source_;
  platform::AudioClipPtr clip_;
  float volume_ = 1;
  bool loop_ = false;
};

}  // namespace engine
