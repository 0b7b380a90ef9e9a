#pragma once
// SoundManager: the one long-lived owner of the game's music and sound effects, reachable through
// `instance`. It picks the music of each screen from three playlists and switches tracks by a
// crossfade, ducks the music under the win jingle, plays the effects on one source so that they
// overlap, and applies the music and sound switches of the saved settings.
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "platform/audio.h"

namespace game {

using AudioClips = std::vector<platform::AudioClipPtr>;

class SoundManager : public engine::Component {
 public:
  static inline SoundManager* instance = nullptr;

  AudioClips listMusicGamePlay;                               // while a level is played
  AudioClips listMusicMainMenu;                               // the main menu
  AudioClips listMusicSelectLevel;                            // the level list
  AudioClips listDialogWin;                                   // jingles of the win dialog
  engine::Ref<engine::AudioSource> audioSource;               // every one-shot effect plays on it
  engine::Ref<engine::AudioSource> backgroundSound;           // the music; holds the track
  engine::Ref<engine::AudioSource> nextPageLevelAudioSource;  // carries the page-turn clip
  engine::Ref<engine::AudioSource> drawAudioSource;           // carries the drawing sound
  platform::AudioClipPtr hintButton;                          // a hint has been granted
  platform::AudioClipPtr mainButton;                          // a press-animated button
  platform::AudioClipPtr playButton;                          // the main menu's play button
  AudioClips winSound;                                        // a level shows its win pose
  platform::AudioClipPtr drawTrue;                            // a stroke is accepted as a win
  platform::AudioClipPtr drawFalse;                           // a stroke missed the picture
  float volSound = 1;
  bool musicEnable = true;
  bool soundEnable = true;
  engine::RoutineHandle coFadeBackgroundSound;  // the crossfade or stop under way

  // The switches; writing one also stores it in the saved settings.
  bool MusicEnable() const { return musicEnable; }
  void MusicEnable(bool on);
  bool SoundEnable() const { return soundEnable; }
  void SoundEnable(bool on);

  // Music on: a random track of listBg, at once when no track is loaded, else by a 2 s
  // crossfade.
  void PlayBackgroundSound(const AudioClips& listBg);
  // Fades the music out over 1 s, stops it and unloads the track (whatever the switch says).
  void StopBackgroundSound();
  // Music on: the main-menu playlist; music off: StopBackgroundSound.
  void UpdateSoundBG();
  // The music source's volume set to volSound.
  void SoundBackground();
  void UpdateVolume();
  // Ducks the music: down to silence over 1 s, and 3 s after the call back up over 1 s.
  void ControlBGM();
  void PlayWin();
  void PlayWinSound() { PlayRandomAudioClip(winSound); }
  void PlayDrawTrue() { PlayAudioClip(drawTrue); }
  void PlayDrawFalse() { PlayAudioClip(drawFalse); }
  // Sound on: plays `audio` once on the effects source at volume scale volSound.
  void PlayAudioClip(const platform::AudioClipPtr& audio);
  void PlayRandomAudioClip(const AudioClips& listAudioClip);
  // Sound on and its source not playing: starts the drawing sound (never restarts it).
  void PlaySoundDraw();
  // Sound on and its source not playing: starts the page-turn sound.
  void PlayNextPageLevel();
  // A routine: waits timeDelay seconds of game time, then PlayAudioClip(audio).
  engine::Routine PlaySoundDelay(float timeDelay, platform::AudioClipPtr audio);

  // A track of `playlist` whose file comes after the start (Audio::ExpectLater): it joins the
  // playlist once its file is there, and music that waited for the playlist then starts.
  void AddLateTrack(AudioClips& playlist, std::string resourcePath);

  // The fade routine: `audioSource` from volSound down to 0 over half of `duration`, then
  // `callback`, then back up to volSound over the other half; it ends at volume 1.
  engine::Routine IEFadeInSound(engine::Ref<engine::AudioSource> audioSource, float duration,
                                engine::Callback callback);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The music volume from `from` to `to` over `seconds` (the two halves of the duck).
  engine::Routine FadeMusic(float from, float to, float seconds);
  // A uniformly chosen clip of the list (with replacement); nullptr for an empty list.
  platform::AudioClipPtr Pick(const AudioClips& clips);
  void StopMusicFade();
  // Takes the late tracks whose files are there into their playlists.
  void TakeLateTracks();
  bool WaitsForTracks(const AudioClips& playlist) const;

  std::mt19937 random_{std::random_device{}()};
  std::vector<std::pair<AudioClips*, std::string>> lateTracks_;  // playlist, resource path
  const AudioClips* waitingPlaylist_ = nullptr;  // the music to start when its tracks come
};

}  // namespace game
