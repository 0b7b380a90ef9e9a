/*
 * Plays clips through a device source that is made on demand. Clip, volume and loop are kept in
 * the component, and the setters pass them on only if the source exists. Play and PlayOneShot make
 * it; the other controls do nothing without it.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"

namespace engine {

platform::AudioSource* AudioSource::deviceSource() {
  if (!source_) {
    // The kind is fixed here, so changing streamed later has no effect on an existing source. If
    // none can be made, the next call tries again.
    source_ = world().Service<Audio>().CreateSource(streamed ? platform::AudioSourceKind::Stream
                                                             : platform::AudioSourceKind::Sample);
    if (source_) {
      // Hands over the settings made before the source existed.
      source_->SetVolume(volume_);
      source_->SetLoop(loop_);
      source_->SetClip(clip_);
    }
  }
  return source_.get();
}

void AudioSource::SetClip(platform::AudioClipPtr clip) {
  clip_ = std::move(clip);
  if (source_) source_->SetClip(clip_);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (source_) source_->SetVolume(volume_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (source_) source_->SetLoop(loop_);
}

void AudioSource::Play() {
  if (auto* s = deviceSource()) s->Play();
}
void AudioSource::Stop() {
  if (source_) source_->Stop();
}
void AudioSource::Pause() {
  if (source_) source_->Pause();
}
void AudioSource::UnPause() {
  if (source_) source_->UnPause();
}
bool AudioSource::isPlaying() const { return source_ && source_->isPlaying(); }
double AudioSource::time() const { return source_ ? source_->time() : 0.0; }

void AudioSource::PlayOneShot(const platform::AudioClipPtr& clip, float volumeScale) {
  if (auto* s = deviceSource()) s->PlayOneShot(clip, volumeScale);
}

void AudioSource::Start() {
  // A clip set after this point does not start by itself.
  if (playOnAwake && clip_) Play();
}

// A disabled or deactivated source falls silent, as its object has left the scene.
void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
