// SoundManager's effects, its switches and its creation, and LevelSound, on the recording device.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/audio/level_sound.h"
#include "game/audio_support.h"
#include "game/persistence/section_settings.h"

namespace audio_test {
namespace {

using game::SoundManager;

// Drives the manager that Make() builds from its template and reads the results back from the
// recording device, which logs calls by source, so a silent effect shows up as a missing event.
// Settings that matter at creation are written before Make(), and LevelSound also needs one frame
// before its first call. Effects reach the device in two ways: as one-shots that may overlap, and
// as Play on a source of their own that is left alone while it still sounds.
TEST_F(SoundManagerTest, TemplateWiresFourSourcesAndEveryClip) {
  SoundManager& sound = Make();
  EXPECT_EQ(SoundManager::instance, &sound);
  for (auto* list : {&sound.listMusicGamePlay, &sound.listMusicMainMenu,
                     &sound.listMusicSelectLevel, &sound.listDialogWin})
    EXPECT_GE(list->size(), 2u);
  EXPECT_EQ(sound.winSound.size(), 3u);
  for (const auto& clip : {sound.hintButton, sound.mainButton, sound.playButton, sound.drawTrue})
    EXPECT_TRUE(clip);
  ASSERT_TRUE(sound.audioSource && sound.backgroundSound && sound.nextPageLevelAudioSource &&
              sound.drawAudioSource);
  EXPECT_TRUE(sound.backgroundSound->streamed);
  EXPECT_TRUE(sound.drawAudioSource->clip());
  EXPECT_TRUE(sound.nextPageLevelAudioSource->clip());
  EXPECT_FLOAT_EQ(sound.volSound, 1.0f);
}

TEST_F(SoundManagerTest, SwitchesAreReadFromTheSavedSettingsAtCreation) {
  // Both switches are written before Make(), because the manager picks them up while it is being
  // created.
  game::SectionSettings::MusicEnable(false);
  game::SectionSettings::SoundEnable(false);
  SoundManager& sound = Make();
  EXPECT_FALSE(sound.MusicEnable());
  EXPECT_FALSE(sound.SoundEnable());
  sound.PlayBackgroundSound(sound.listMusicMainMenu);
  // With the music off the track is not even put on the source, so the clip stays null.
  EXPECT_FALSE(sound.backgroundSound->clip());
  sound.SoundEnable(true);
  // The setter writes through to the saved settings, which are read here without going through the
  // manager.
  EXPECT_TRUE(game::SectionSettings::SoundEnable());
}

TEST_F(SoundManagerTest, ASecondCopyRemovesItself) {
  SoundManager& first = Make();
  engine::GameObject* copy = world.Service<engine::Templates>().Instantiate("audio/SoundManager");
  ASSERT_TRUE(copy);
  // The copy exists right after Instantiate. The frame gives it time to go, and the first manager
  // must still be the instance afterwards.
  world.Frame(kStep);
  EXPECT_EQ(SoundManager::instance, &first);
  EXPECT_EQ(world.FindObjectsOfType<SoundManager>().size(), 1u);
}

struct EffectCase {
  const char* name;
  std::function<void(SoundManager&)> call;
};

class EffectSwitchTest : public SoundManagerTest, public testing::WithParamInterface<EffectCase> {};

TEST_P(EffectSwitchTest, SoundsWithSoundOnAndIsSilentWithSoundOffWhileMusicPlays) {
  SoundManager& sound = Make();
  sound.PlayBackgroundSound(sound.listMusicMainMenu);
  // Starting the music records a Play as well, so its source id is needed to leave that event out
  // of the effect count.
  const int music = IdOf(*sound.backgroundSound);
  // Counts over the whole log, not since the last call. Both kinds of call are included because
  // the draw and page turn sounds use Play, while button clips and jingles are one-shots.
  auto effectCalls = [&] {
    int n = 0;
    for (const auto& e : device->events())
      if (e.source != music && (e.call == AudioCall::OneShot || e.call == AudioCall::Play)) ++n;
    return n;
  };
  sound.SoundEnable(false);
  GetParam().call(sound);
  EXPECT_EQ(effectCalls(), 0) << GetParam().name;
  EXPECT_TRUE(sound.backgroundSound->isPlaying());
  sound.SoundEnable(true);
  GetParam().call(sound);
  // Exactly one: the call made while sound was off was dropped, not kept for later.
  EXPECT_EQ(effectCalls(), 1) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Effects, EffectSwitchTest,
    testing::Values(EffectCase{"button", [](SoundManager& s) { s.PlayAudioClip(s.mainButton); }},
                    EffectCase{"play", [](SoundManager& s) { s.PlayAudioClip(s.playButton); }},
                    EffectCase{"hint", [](SoundManager& s) { s.PlayAudioClip(s.hintButton); }},
                    EffectCase{"draw", [](SoundManager& s) { s.PlaySoundDraw(); }},
                    EffectCase{"success", [](SoundManager& s) { s.PlayDrawTrue(); }},
                    EffectCase{"win pose", [](SoundManager& s) { s.PlayWinSound(); }},
                    EffectCase{"page turn", [](SoundManager& s) { s.PlayNextPageLevel(); }},
                    EffectCase{"jingle",
                               [](SoundManager& s) { s.PlayRandomAudioClip(s.listDialogWin); }}),
    [](const auto& info) {
      std::string name = info.param.name;
      // Test names may hold only letters, digits and underscores, so "win pose" becomes
      // "win_pose".
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST_F(SoundManagerTest, EffectsOverlapOnTheEffectsSourceAtVolSound) {
  SoundManager& sound = Make();
  sound.PlayAudioClip(sound.mainButton);
  sound.PlayAudioClip(sound.mainButton);
  sound.PlayDrawTrue();
  // No frame runs between the three calls, so none can have ended, and the same clip played twice
  // counts twice.
  EXPECT_EQ(device->oneShotsPlaying(), 3);
  const auto shots = device->EventsOf(IdOf(*sound.audioSource), AudioCall::OneShot);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_FLOAT_EQ(shots[2].value, 1.0f);
}

TEST_F(SoundManagerTest, DrawSoundRepeatsBackToBackAndIsNotRestartedPerPoint) {
  SoundManager& sound = Make();
  const double length = sound.drawAudioSource->clip()->length();
  const int frames = 60;
  for (int i = 0; i < frames; ++i) {
    sound.PlaySoundDraw();  // one point added to the stroke every frame
    world.Frame(kStep);
  }
  const auto plays = device->EventsOf(IdOf(*sound.drawAudioSource), AudioCall::Play);
  // A repeat can start only on a frame, so each round lasts the clip plus about half a step. A
  // 0.26 s clip would give 1 / 0.268 = 3.7, rounded up to 4 plays in the 60 frames.
  EXPECT_EQ(int(plays.size()), int(std::ceil(frames * kStep / (length + kStep / 2))));
  // The gap is cut down to whole frames: 0.26 s is 15.6 steps, so at least 15.
  for (size_t i = 1; i < plays.size(); ++i)
    EXPECT_GE(plays[i].frame - plays[i - 1].frame, long(length / kStep)) << i;
}

TEST_F(SoundManagerTest, PageTurnIsNotRestartedWhilePlaying) {
  SoundManager& sound = Make();
  sound.PlayNextPageLevel();
  world.Frame(kStep);
  sound.PlayNextPageLevel();
  EXPECT_EQ(device->Count(IdOf(*sound.nextPageLevelAudioSource), AudioCall::Play), 1);
}

TEST_F(SoundManagerTest, PlaySoundDelayWaitsGameTime) {
  SoundManager& sound = Make();
  sound.StartRoutine(sound.PlaySoundDelay(0.5f, sound.hintButton));
  // 0.5 s is 30 frames. Looking after 28 and again after 31 leaves room for rounding in the summed
  // steps.
  Frames(28);
  EXPECT_EQ(device->Count(0, AudioCall::OneShot), 0);
  Frames(3);
  EXPECT_EQ(device->Count(0, AudioCall::OneShot), 1);
}

TEST_F(SoundManagerTest, LevelSoundPlaysItsClipOnItsOwnSourceUnderTheSoundSwitch) {
  SoundManager& sound = Make();
  engine::GameObject* level = world.CreateObject("Level_7");
  auto* source = level->AddComponent<engine::AudioSource>();
  auto* levelSound = level->AddComponent<game::LevelSound>();
  levelSound->winSound = sound.winSound[0];
  world.Frame(kStep);           // Start finds the source
  // Checked while sound is still on, so the silence comes from the missing clip and not from the
  // switch.
  levelSound->PlayLoseSound();  // no lose clip: nothing
  EXPECT_FALSE(source->isPlaying());
  sound.SoundEnable(false);
  levelSound->PlayWinSound();
  EXPECT_FALSE(source->isPlaying());
  sound.SoundEnable(true);
  levelSound->PlayWinSound();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip(), sound.winSound[0]);
}

TEST_F(SoundManagerTest, EmptyEffectListIsReportedAndPlaysNothing) {
  engine::ScopedLogCapture log;
  SoundManager& sound = Make();
  sound.winSound.clear();
  sound.PlayWinSound();
  EXPECT_EQ(device->Count(0, AudioCall::OneShot), 0);
  EXPECT_EQ(log->Count("SoundManager: a list of clips without clips"), 1u);
}

}  // namespace
}  // namespace audio_test
