#pragma once
// SoundManager: the one long-lived owner of the game's music and sound effects, reachable through
// `instance`. The effects obey the sound switch of the saved settings.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "platform/audio.h"

namespace game {

class SoundManager : public engine::Component {
 public:
  static inline SoundManager* instance = nullptr;

  engine::Ref<engine::AudioSource> audioSource;      // every one-shot effect plays on it
  engine::Ref<engine::AudioSource> drawAudioSource;  // carries the drawing sound
  platform::AudioClipPtr hintButton;                 // a hint has been granted
  std::vector<platform::AudioClipPtr> winSound;      // one plays when a level shows its win pose
  platform::AudioClipPtr drawTrue;                   // a stroke is accepted as a win
  float volSound = 1;
  bool soundEnable = true;

  // Sound on: plays `audio` once on the effects source at volume scale volSound.
  void PlayAudioClip(const platform::AudioClipPtr& audio);
  // A random clip of winSound.
  void PlayWinSound();
  void PlayDrawTrue() { PlayAudioClip(drawTrue); }
  // Sound on and the drawing sound not playing: starts it (never restarts it).
  void PlaySoundDraw();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
