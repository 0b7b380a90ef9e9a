// Music whose files come after the start (the browser's later package): the playlists wait for
// their tracks without an error, take them when they come, and the music asked for meanwhile
// starts then; music stopped meanwhile stays stopped.
#include <filesystem>

#include "engine/core/log.h"
#include "game/audio_support.h"
#include "support/temp_folder.h"

namespace audio_test {
namespace {

namespace fs = std::filesystem;

class LateMusicTest : public SoundManagerTest {
 protected:
  void SetUp() override {
    SoundManagerTest::SetUp();
    // The game's sounds without the music, as the page has them before the later package.
    fs::copy(fs::path(GAME_TEST_ASSET_DIR) / "audio", assets.path() / "audio",
             fs::copy_options::recursive);
    fs::remove_all(assets.path() / "audio" / "music");
    world.Service<engine::Assets>().SetRoot(assets.path().string());
    world.Service<engine::Audio>().ExpectLater("audio/music/");
    sound = &Make();
    music = sound->backgroundSound.get();
  }
  // The later files are put in place (or, with `copy` false, fail to come), then a frame runs.
  void LaterFilesArrive(bool copy = true) {
    if (copy)
      fs::copy(fs::path(GAME_TEST_ASSET_DIR) / "audio" / "music", assets.path() / "audio" / "music",
               fs::copy_options::recursive);
    world.Service<engine::Audio>().LaterFilesArrived();
    Frames(1);
  }

  engine::ScopedLogCapture log;
  test::TempFolder assets{"late_music"};
  game::SoundManager* sound = nullptr;
  engine::AudioSource* music = nullptr;
};

TEST_F(LateMusicTest, ThePlaylistAskedForLastStartsWhenItsTracksCome) {
  EXPECT_TRUE(sound->listMusicMainMenu.empty());
  sound->PlayBackgroundSound(sound->listMusicMainMenu);
  sound->PlayBackgroundSound(sound->listMusicGamePlay);
  Frames(10);
  EXPECT_FALSE(music->clip());
  EXPECT_EQ(log->Count("no sound file"), 0u);
  EXPECT_EQ(log->Count("a playlist without tracks"), 0u);

  LaterFilesArrive();
  EXPECT_EQ(sound->listMusicMainMenu.size(), 2u);
  EXPECT_EQ(sound->listMusicGamePlay.size(), 2u);
  EXPECT_EQ(sound->listMusicSelectLevel.size(), 2u);
  EXPECT_TRUE(Holds(sound->listMusicGamePlay, music->clip()));
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(LateMusicTest, MusicStoppedOrSwitchedOffMeanwhileStaysSilent) {
  sound->PlayBackgroundSound(sound->listMusicMainMenu);
  sound->StopBackgroundSound();
  Frames(130);
  LaterFilesArrive();
  EXPECT_FALSE(music->clip());

  sound->MusicEnable(false);
  sound->PlayBackgroundSound(sound->listMusicMainMenu);
  Frames(10);
  EXPECT_FALSE(music->clip());
  sound->MusicEnable(true);
  sound->UpdateSoundBG();  // the switch back on plays the menu's music, now there
  EXPECT_TRUE(Holds(sound->listMusicMainMenu, music->clip()));
}

TEST_F(LateMusicTest, FilesThatNeverCameAreReportedOnceEach) {
  sound->PlayBackgroundSound(sound->listMusicMainMenu);
  LaterFilesArrive(false);
  Frames(10);
  EXPECT_EQ(log->Count("Audio: no sound file for audio/music/"), 6u);
  EXPECT_TRUE(sound->listMusicMainMenu.empty());
  EXPECT_FALSE(music->clip());
}

}  // namespace
}  // namespace audio_test
