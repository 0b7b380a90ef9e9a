// The music of SoundManager on the recording device at a fixed step: the first track, the
// crossfade between playlists, stopping, the music switch, cancelling, and the duck under the win
// jingle.
#include <vector>

#include "engine/core/log.h"

#include "game/audio_support.h"
#include "game/persistence/section_settings.h"

namespace audio_test {
namespace {

using game::SoundManager;

class MusicTest : public SoundManagerTest {
 protected:
  void SetUp() override {
    SoundManagerTest::SetUp();
    sound = &Make();
    music = sound->backgroundSound.get();
  }
  // Steps `n` frames and keeps the music volume at the end of each.
  std::vector<float> Volumes(int n) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) {
      world.Frame(kStep);
      v.push_back(music->volume());
    }
    return v;
  }

  SoundManager* sound = nullptr;
  engine::AudioSource* music = nullptr;
};

TEST_F(MusicTest, FirstTrackStartsAtOnceAtFullVolume) {
  ASSERT_FALSE(music->clip());
  sound->PlayBackgroundSound(sound->listMusicMainMenu);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(Holds(sound->listMusicMainMenu, music->clip()));
  EXPECT_TRUE(music->loop());
  const auto v = Volumes(30);
  EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](float x) { return x == 1.0f; }));
  EXPECT_EQ(device->Count(IdOf(*music), AudioCall::Volume), 0);
}

TEST_F(MusicTest, ScreenChangeCrossfadesOneSecondDownThenUp) {
  sound->PlayBackgroundSound(sound->listMusicMainMenu);
  Frames(10);
  const auto menuTrack = music->clip();
  sound->PlayBackgroundSound(sound->listMusicGamePlay);
  std::vector<platform::AudioClipPtr> clips;
  std::vector<float> v;
  for (int i = 0; i < 130; ++i) {
    world.Frame(kStep);
    v.push_back(music->volume());
    clips.push_back(music->clip());
  }
  EXPECT_NEAR(v[28], 0.5f, 0.03f);  // half way down at 0.5 s
  EXPECT_EQ(clips[50], menuTrack);  // the old track until the middle
  const size_t lowest = size_t(std::min_element(v.begin(), v.end()) - v.begin());
  EXPECT_NEAR(double(lowest), 58, 2);  // the bottom at about 1 s
  EXPECT_LT(v[lowest], 0.03f);
  EXPECT_TRUE(Holds(sound->listMusicGamePlay, clips[lowest + 1]));
  EXPECT_NEAR(v[88], 0.5f, 0.03f);  // half way up at 1.5 s
  EXPECT_FLOAT_EQ(v.back(), 1.0f);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(std::is_sorted(v.begin() + long(lowest), v.end()));
}

TEST_F(MusicTest, CrossfadeToAOneClipListRestartsThatClip) {
  const game::AudioClips one = {sound->listMusicMainMenu[0]};
  sound->PlayBackgroundSound(one);
  Frames(90);
  sound->PlayBackgroundSound(one);
  Frames(70);
  EXPECT_EQ(music->clip(), one[0]);
  EXPECT_EQ(device->Count(IdOf(*music), AudioCall::Play), 2);
  EXPECT_LT(music->time(), 0.2);  // from its beginning again
}

TEST_F(MusicTest, MusicOffFadesAndUnloadsThenOnStartsAMenuTrackAtOnce) {
  sound->PlayBackgroundSound(sound->listMusicGamePlay);
  Frames(5);
  sound->MusicEnable(false);
  sound->UpdateSoundBG();
  EXPECT_EQ(store->GetInt(game::SectionSettings::MusicKey, -1), 0);
  Frames(62);
  EXPECT_FALSE(music->clip());
  EXPECT_FALSE(music->isPlaying());
  const auto rising = Volumes(60);  // the silent source comes back up to 1
  EXPECT_FLOAT_EQ(rising.back(), 1.0f);
  sound->PlayBackgroundSound(sound->listMusicSelectLevel);  // music off: nothing
  EXPECT_FALSE(music->clip());

  sound->MusicEnable(true);
  sound->UpdateSoundBG();
  EXPECT_TRUE(Holds(sound->listMusicMainMenu, music->clip()));
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume(), 1.0f);
  EXPECT_EQ(store->GetInt(game::SectionSettings::MusicKey, -1), 1);
}

TEST_F(MusicTest, OffAndOnWithinASecondCancelsTheStopAndCrossfades) {
  sound->PlayBackgroundSound(sound->listMusicGamePlay);
  const auto track = music->clip();
  sound->MusicEnable(false);
  sound->UpdateSoundBG();
  Frames(30);
  sound->MusicEnable(true);
  sound->UpdateSoundBG();
  const auto v = Volumes(125);
  EXPECT_EQ(device->Count(IdOf(*music), AudioCall::Stop), 0);  // never unloaded
  EXPECT_GT(v[0], 0.95f);  // the crossfade starts again from full volume
  EXPECT_TRUE(Holds(sound->listMusicMainMenu, music->clip()));
  EXPECT_NE(music->clip(), track);
  EXPECT_FLOAT_EQ(v.back(), 1.0f);
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(MusicTest, WinDuckSilencesFromOneToThreeSecondsAndPlaysAJingle) {
  sound->PlayBackgroundSound(sound->listMusicGamePlay);
  Frames(10);
  sound->PlayWin();
  const auto v = Volumes(250);
  EXPECT_NEAR(v[29], 0.5f, 0.03f);
  for (int f = 62; f < 178; ++f) EXPECT_LT(v[size_t(f)], 0.02f) << "frame " << f;
  EXPECT_NEAR(v[208], 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(v[245], 1.0f);
  const auto jingles = device->EventsOf(IdOf(*sound->audioSource), AudioCall::OneShot);
  ASSERT_EQ(jingles.size(), 1u);
  EXPECT_NE(jingles[0].clip.find("jingle/dialog_win_"), std::string::npos);
}

TEST_F(MusicTest, DuckBesideACrossfadeNeitherCancelsTheOther) {
  sound->PlayBackgroundSound(sound->listMusicGamePlay);
  Frames(10);
  sound->PlayWin();
  Frames(30);
  sound->PlayBackgroundSound(sound->listMusicSelectLevel);  // at 0.5 s
  std::vector<float> v = Volumes(220);
  // The crossfade runs to its end: the new track from about 1.5 s, full volume at about 2.5 s.
  EXPECT_TRUE(Holds(sound->listMusicSelectLevel, music->clip()));
  EXPECT_FLOAT_EQ(v[125], 1.0f);
  // The duck's second half still starts 3 s after the win (from silence) and ends at full.
  EXPECT_LT(v[152], 0.1f);
  EXPECT_FLOAT_EQ(v.back(), 1.0f);
}

TEST_F(MusicTest, JinglePlaysWithTheMusicOff) {
  sound->MusicEnable(false);
  sound->PlayWin();
  EXPECT_EQ(device->Count(IdOf(*sound->audioSource), AudioCall::OneShot), 1);
}

TEST_F(MusicTest, AnEmptyPlaylistIsReportedAndChangesNothing) {
  engine::ScopedLogCapture log;
  sound->PlayBackgroundSound(sound->listMusicMainMenu);
  const auto track = music->clip();
  sound->PlayBackgroundSound({});
  Frames(130);
  EXPECT_EQ(music->clip(), track);
  EXPECT_EQ(log->Count("SoundManager: a playlist without tracks"), 1u);
}

}  // namespace
}  // namespace audio_test
