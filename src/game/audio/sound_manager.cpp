#include "game/audio/sound_manager.h"

#include <random>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/persistence/section_settings.h"

namespace game {

void SoundManager::Awake() {
  if (!instance) {
    instance = this;
    world().KeepAcrossScenes(&gameObject());
  } else {
    world().Destroy(&gameObject());  // a second copy in a later scene removes itself
  }
  soundEnable = SectionSettings::SoundEnable();
}

void SoundManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SoundManager::PlayAudioClip(const platform::AudioClipPtr& audio) {
  if (!soundEnable || !audio || !audioSource) return;
  audioSource->PlayOneShot(audio, volSound);
}

void SoundManager::PlayWinSound() {
  if (winSound.empty()) return;
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, winSound.size() - 1);
  PlayAudioClip(winSound[pick(generator)]);
}

void SoundManager::PlaySoundDraw() {
  if (!soundEnable || !drawAudioSource || drawAudioSource->isPlaying()) return;
  drawAudioSource->Play();
}

}  // namespace game
