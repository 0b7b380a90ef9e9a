/*
 * Plays the background music and the one-shot sounds, both subject to switches that are read from
 * SectionSettings and saved there. Music changes go through a fade routine that swaps the clip at
 * the silent point, and coFadeBackgroundSound holds that routine so that a newer request can stop
 * it. A playlist that is still empty but expects tracks is remembered in waitingPlaylist_, and
 * Update starts it once a track has arrived.
 */
#include "game/audio/sound_manager.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/persistence/section_settings.h"
#include "game/util/task_util.h"

namespace game {
namespace {

// Linear interpolation with the factor clamped to 0..1.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace

void SoundManager::Awake() {
  if (!instance) {
    instance = this;
    world().KeepAcrossScenes(&gameObject());
  } else {
    world().Destroy(&gameObject());  // a second copy in a later scene removes itself
  }
  musicEnable = SectionSettings::MusicEnable();
  soundEnable = SectionSettings::SoundEnable();
}

void SoundManager::Start() {
  volSound = 1;
  SoundBackground();
}

// Keeps the address of the list, so it must be a list that lives as long as this object, such as
// one of its own members.
void SoundManager::AddLateTrack(AudioClips& playlist, std::string resourcePath) {
  lateTracks_.emplace_back(&playlist, std::move(resourcePath));
}

bool SoundManager::WaitsForTracks(const AudioClips& playlist) const {
  // Compares addresses, not contents: two empty playlists are still told apart.
  return std::any_of(lateTracks_.begin(), lateTracks_.end(),
                     [&](const auto& track) { return track.first == &playlist; });
}

void SoundManager::Update() {
  if (!lateTracks_.empty()) TakeLateTracks();
}

void SoundManager::TakeLateTracks() {
  auto& audio = world().Service<engine::Audio>();
  // A track still expected stays for the next frame. Otherwise it gets one attempt at loading and
  // is dropped whether or not that worked.
  std::erase_if(lateTracks_, [&](auto& track) {
    if (audio.ExpectedLater(track.second)) return false;
    if (auto clip = audio.LoadClip(track.second)) track.first->push_back(std::move(clip));
    return true;
  });
  if (waitingPlaylist_ && !waitingPlaylist_->empty()) PlayBackgroundSound(*waitingPlaylist_);
}

void SoundManager::OnDestroy() {
  // A duplicate that removes itself also comes through here and must not clear the reference to
  // the survivor.
  if (instance == this) instance = nullptr;
}

// Only stores the switch; music already playing changes when UpdateSoundBG is called.
void SoundManager::MusicEnable(bool on) {
  musicEnable = on;
  SectionSettings::MusicEnable(on);
}

void SoundManager::SoundEnable(bool on) {
  soundEnable = on;
  SectionSettings::SoundEnable(on);
}

platform::AudioClipPtr SoundManager::Pick(const AudioClips& clips) {
  // Besides having nothing to pick, an empty list would make size() - 1 wrap around to a huge
  // upper bound. The distribution includes both ends.
  if (clips.empty()) return nullptr;
  return clips[std::uniform_int_distribution<size_t>(0, clips.size() - 1)(random_)];
}

void SoundManager::StopMusicFade() {
  if (coFadeBackgroundSound) StopRoutine(coFadeBackgroundSound);
  coFadeBackgroundSound = {};
}

void SoundManager::PlayBackgroundSound(const AudioClips& listBg) {
  if (!musicEnable) return;
  waitingPlaylist_ = nullptr;
  if (listBg.empty()) {
    if (WaitsForTracks(listBg)) {
      waitingPlaylist_ = &listBg;  // starts when its tracks come
      return;
    }
    engine::Log::Error("SoundManager: a playlist without tracks, the music stays as it is");
    return;
  }
  if (!backgroundSound) return;
  // With no clip set there is nothing to fade out, so the music starts at once.
  if (!backgroundSound->clip()) {
    backgroundSound->SetClip(Pick(listBg));
    backgroundSound->Play();
    return;
  }
  // Two fades running together would both set the volume of the same source each frame.
  StopMusicFade();
  // The list is captured by copy, since the action runs about a second later, when the caller's
  // list may have changed.
  coFadeBackgroundSound = StartRoutine(IEFadeInSound(backgroundSound, 2.0f, [this, listBg] {
    if (!backgroundSound) return;
    backgroundSound->SetClip(Pick(listBg));
    backgroundSound->Play();
  }));
}

void SoundManager::StopBackgroundSound() {
  waitingPlaylist_ = nullptr;
  StopMusicFade();
  // Clearing the clip at the silent point lets the next PlayBackgroundSound start without a fade.
  // The second half of the routine then brings the volume back up for it.
  coFadeBackgroundSound = StartRoutine(IEFadeInSound(backgroundSound, 2.0f, [this] {
    if (!backgroundSound) return;
    backgroundSound->Stop();
    backgroundSound->SetClip(nullptr);
  }));
}

void SoundManager::UpdateSoundBG() {
  if (musicEnable)
    PlayBackgroundSound(listMusicMainMenu);
  else
    StopBackgroundSound();
}

void SoundManager::SoundBackground() {
  if (backgroundSound) backgroundSound->SetVolume(volSound);
}

void SoundManager::UpdateVolume() {
  volSound = 1;
  SoundBackground();
}

// Fades out, runs the callback in silence, then fades in, each for half the duration. With 2
// seconds and frames of 0.25, a volume of 1 goes 0.75, 0.5, 0.25, 0. The arguments are taken by
// value because the routine outlives the call.
engine::Routine SoundManager::IEFadeInSound(engine::Ref<engine::AudioSource> audioSource,
                                            float duration, engine::Callback callback) {
  const float half = duration * 0.5f;
  float t = 0;
  while (t < half) {
    t += world().clock().deltaTime;
    if (audioSource) audioSource->SetVolume(Lerp(volSound, 0, t / half));
    co_await engine::NextFrame{};
  }
  if (audioSource) audioSource->SetVolume(0);
  if (callback) callback();
  t = 0;
  while (t < half) {
    t += world().clock().deltaTime;
    if (audioSource) audioSource->SetVolume(Lerp(0, volSound, t / half));
    co_await engine::NextFrame{};
  }
  if (audioSource) audioSource->SetVolume(1.0f);
}

engine::Routine SoundManager::FadeMusic(float from, float to, float seconds) {
  float t = 0;
  // Steps at least once, and Lerp clamps the factor, so the last step lands exactly on the target
  // even when the frame overshoots.
  do {
    t += world().clock().deltaTime;
    if (backgroundSound) backgroundSound->SetVolume(Lerp(from, to, t / seconds));
    co_await engine::NextFrame{};
  } while (t < seconds);
}

// Makes room for a jingle: the music fades out during the first second, stays silent until the
// third and is back by the fourth.
void SoundManager::ControlBGM() {
  StartRoutine(FadeMusic(volSound, 0, 1.0f));
  TaskUtil::Delay(
      this, [this] { StartRoutine(FadeMusic(0, volSound, 1.0f)); }, 3.0f);
}

void SoundManager::PlayWin() {
  ControlBGM();
  PlayRandomAudioClip(listDialogWin);
}

void SoundManager::PlayAudioClip(const platform::AudioClipPtr& audio) {
  if (!soundEnable || !audio || !audioSource) return;
  audioSource->PlayOneShot(audio, volSound);
}

void SoundManager::PlayRandomAudioClip(const AudioClips& listAudioClip) {
  if (!soundEnable) return;
  if (listAudioClip.empty()) {
    engine::Log::Error("SoundManager: a list of clips without clips, nothing plays");
    return;
  }
  PlayAudioClip(Pick(listAudioClip));
}

void SoundManager::PlaySoundDraw() {
  // Calls that come while the sound is still playing are ignored, so it is not restarted over and
  // over.
  if (!soundEnable || !drawAudioSource || drawAudioSource->isPlaying()) return;
  drawAudioSource->Play();
}

void SoundManager::PlayNextPageLevel() {
  if (!soundEnable || !nextPageLevelAudioSource || nextPageLevelAudioSource->isPlaying()) return;
  nextPageLevelAudioSource->Play();
}

// The clip is held by value through the wait, and the sound switch is tested only afterwards, in
// PlayAudioClip.
engine::Routine SoundManager::PlaySoundDelay(float timeDelay, platform::AudioClipPtr audio) {
  co_await engine::WaitSeconds{timeDelay};
  PlayAudioClip(audio);
}

}  // namespace game
