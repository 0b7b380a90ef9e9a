/*
 * Puts the requested clip on the object's one audio source and starts it, so a later call takes
 * that source over.
 */
#include "game/audio/level_sound.h"

#include "engine/core/game_object.h"
#include "game/audio/sound_manager.h"

namespace game {

void LevelSound::Start() { audioSource = GetComponent<engine::AudioSource>(); }

void LevelSound::Play(const platform::AudioClipPtr& clip) {
  SoundManager* sound = SoundManager::instance;
  if (!sound || !sound->soundEnable || !clip || !audioSource) return;
  audioSource->SetClip(clip);
  audioSource->Play();
}

}  // namespace game
