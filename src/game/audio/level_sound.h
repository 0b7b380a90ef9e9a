#pragma once
// LevelSound: a level's own win and lose clips, played on the audio source of its object when
// the sound switch of the SoundManager is on. A level template may bind the two operations to
// its own events.
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "platform/audio.h"

namespace game {

class LevelSound : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> audioSource;  // the source on the same object, found at start
  platform::AudioClipPtr winSound;               // either may be left empty
  platform::AudioClipPtr loseSound;

  void PlayWinSound() { Play(winSound); }
  void PlayLoseSound() { Play(loseSound); }

 protected:
  void Start() override;

 private:
  void Play(const platform::AudioClipPtr& clip);
};

}  // namespace game
