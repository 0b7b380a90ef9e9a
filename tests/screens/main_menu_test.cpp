// The main menu of the real first scene: the three launch cases, the curtain, the settings group
// and its lock, the music and sound switches, the dimming panel and the way back from the list.
#include <gtest/gtest.h>

#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "first_scene_fixture.h"

namespace screens_test {
namespace {

// Launches the real first scene with a chosen stored progress and checks what the main menu does
// from there. Most tests press buttons, by Tap or by calling the handler directly, then step an
// exact number of frames and compare the state on both sides of a moment; 60 frames make one
// second. The curtain links the screens: a move fades it in, runs its continuation at the middle,
// where the screens are swapped, and fades it out. Because of that, the state just before and just
// after frame 27 matters in several tests.
class MainMenuTest : public FirstSceneTest {
 protected:
  engine::GameObject& menu() { return *ui().menuObj; }
  engine::Image& curtain() { return *ui().fadeScreen; }
  bool CurtainShown() { return curtain().gameObject().activeSelf(); }
  // A settings button is hidden by its scale, not by deactivating it: 0 on all axes is hidden, 1
  // is fully shown. The index runs from 0 to 2, and at() throws for one out of range.
  engine::Vec3 ScaleOf(int settingButton) {
    return ui().listSettingButton.at(settingButton)->localScale();
  }
};

TEST_F(MainMenuTest, TheLaunchChoosesTheFirstScreen) {
  struct Case {
    const char* name;
    Progress progress;
    bool menuShown, listShown, levelLoaded;
    // A pointer to member, because the table is filled before any scene exists; it is applied to
    // the sound manager of each case's own launch.
    game::AudioClips game::SoundManager::*music;
  } cases[] = {
      {"first run after installation",
       {.firstOpen = true},
       false,
       false,
       true,
       &game::SoundManager::listMusicGamePlay},
      {"current level 140",
       {.biggest = 140},
       false,
       true,
       false,
       &game::SoundManager::listMusicSelectLevel},
      {"any other launch",
       {.biggest = 12},
       true,
       false,
       false,
       &game::SoundManager::listMusicMainMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Launch(c.progress);
    EXPECT_EQ(menu().activeSelf(), c.menuShown);
    EXPECT_EQ(list().showing, c.listShown);
    EXPECT_EQ(list().container->activeSelf(), c.listShown);
    EXPECT_EQ(static_cast<bool>(gc().currentLevel), c.levelLoaded);
    EXPECT_TRUE(MusicFrom(sound().*c.music));
    // Holds after every launch, not just after the first run, whose case starts with the flag set.
    EXPECT_FALSE(SectionSettings::FirstOpen()) << "stored as no longer the first run";
    if (c.levelLoaded) {
      EXPECT_EQ(gc().currentLevelObject->name, "Level_1");
      EXPECT_EQ(gc().currentState, State::Play);
      EXPECT_TRUE(ui().gamePlay->gameObject().activeSelf());
    }
    if (c.listShown) {
      EXPECT_EQ(list().scroller->scrollPosition(), 0) << "at its first row";
    }
    // The main menu's cross-promotion slot is asked for 0.5 s after the start.
    Frames(29);
    EXPECT_EQ(LinesEqual("ShowCrossAds"), 0);
    Frames(1);
    EXPECT_EQ(LinesEqual("ShowCrossAds"), 1);
    // Rebuilds the fixture by hand so that the next case starts from a fresh scene, and empties
    // the log so that its ShowCrossAds count starts from 0. The last SetUp is matched by the
    // TearDown that gtest runs after the test.
    TearDown();
    SetUp();
    log->Clear();
  }
}

TEST_F(MainMenuTest, ACurtainedMoveIsOpaqueAtItsMiddleWhenItsContinuationRunsAndGoneAtTheEnd) {
  Launch();
  ui().OnPlayButtonClick();
  EXPECT_TRUE(CurtainShown());
  EXPECT_TRUE(sound().coFadeBackgroundSound) << "the music crossfades from the press on";
  // The middle of the move is at 0.45 s, frame 27 at 60 frames a second. One frame earlier the
  // curtain is still partly transparent, so the menu must still be there and no level may be
  // loaded.
  Frames(26);
  EXPECT_LT(curtain().alpha(), 1);
  EXPECT_TRUE(menu().activeSelf());
  EXPECT_FALSE(gc().currentLevel);
  Frames(1);  // 0.45 s
  EXPECT_FLOAT_EQ(curtain().alpha(), 1);
  EXPECT_FALSE(menu().activeSelf()) << "the continuation ran behind the opaque curtain";
  EXPECT_EQ(gc().currentLevelObject->name, "Level_1");
  EXPECT_EQ(gc().currentState, State::Play);
  EXPECT_TRUE(ui().gamePlay->gameObject().activeSelf());
  Frames(26);
  EXPECT_TRUE(CurtainShown());
  Frames(1);  // 0.9 s
  EXPECT_FALSE(CurtainShown());
  EXPECT_FLOAT_EQ(curtain().alpha(), 0);
  Seconds(1.2f);
  EXPECT_TRUE(MusicFrom(sound().listMusicGamePlay));
}

TEST_F(MainMenuTest, TwoCurtainedMovesAtOnceBothRunTheirContinuations) {
  Launch();
  int continued = 0;
  ui().StartFadeScreen([&] { ++continued; });
  // 10 frames in, the first move has not reached its middle at frame 27, so its continuation is
  // still pending when the second move starts. The count shows that the second start does not
  // cancel it.
  Frames(10);
  ui().StartFadeScreen([&] { ++continued; });
  Seconds(1);
  EXPECT_EQ(continued, 2);
  Seconds(1);
  EXPECT_FALSE(CurtainShown());
}

TEST_F(MainMenuTest, TheSettingsButtonShowsAndHidesTheGroupAndIgnoresPressesWhileItAnimates) {
  Launch();
  engine::GameObject& gear = *Find("GameCanvas/MainMenu/SettingButton");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ScaleOf(i), (engine::Vec3{0, 0, 0}));
  Tap(gear);
  Frames(6);  // the pulse: its action fires 0.1 s after the click
  EXPECT_TRUE(ui().settingGroupShowing);
  EXPECT_TRUE(ui().isPlaySettingAnim);
  // Long enough for the first press to have acted, yet short enough for the show animation, and so
  // the lock, to be still running when the second press's action falls due.
  Seconds(0.2f);
  Tap(gear);  // within the lock
  Frames(6);
  EXPECT_TRUE(ui().settingGroupShowing) << "a press during the animation is dropped";
  Seconds(0.3f);
  EXPECT_FALSE(ui().isPlaySettingAnim);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ScaleOf(i), (engine::Vec3{1, 1, 1})) << i;
  Tap(gear);
  Frames(6);
  EXPECT_FALSE(ui().settingGroupShowing);
  Seconds(0.5f);
  EXPECT_FALSE(ui().isPlaySettingAnim);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ScaleOf(i), (engine::Vec3{0, 0, 0})) << i;
}

TEST_F(MainMenuTest, AHiddenSettingsButtonTakesNoPress) {
  Launch();
  // The group starts at scale 0, so the button exists but offers no area to press. Both the
  // running switch and the stored one must stay on.
  Tap(*Find("GameCanvas/MainMenu/MusicButton"));
  Seconds(0.5f);
  EXPECT_TRUE(sound().MusicEnable());
  EXPECT_TRUE(SectionSettings::MusicEnable());
}

TEST_F(MainMenuTest, TheMusicAndSoundSwitchesTurnTheirIconsAndAreStored) {
  Launch();
  ui().OnSettingButtonClick();
  // Lets the group finish growing; until then the icons are too small to be tapped reliably.
  Seconds(0.6f);
  engine::Image& musicIcon = *ui().musicImage;
  engine::Image& soundIcon = *ui().soundImage;
  EXPECT_EQ(musicIcon.sprite, "ui/btn_music_on");
  EXPECT_EQ(soundIcon.sprite, "ui/btn_sound_on");

  Tap(musicIcon.gameObject());
  Frames(6);
  EXPECT_EQ(musicIcon.sprite, "ui/btn_music_off");
  EXPECT_FALSE(SectionSettings::MusicEnable());
  Seconds(1.1f);
  EXPECT_FALSE(sound().backgroundSound->isPlaying()) << "faded out over 1 s and stopped";
  Tap(musicIcon.gameObject());
  Frames(6);
  EXPECT_EQ(musicIcon.sprite, "ui/btn_music_on");
  EXPECT_TRUE(SectionSettings::MusicEnable());
  EXPECT_TRUE(MusicFrom(sound().listMusicMainMenu));
  EXPECT_TRUE(sound().backgroundSound->isPlaying());

  Tap(soundIcon.gameObject());
  Frames(6);
  EXPECT_EQ(soundIcon.sprite, "ui/btn_sound_off");
  EXPECT_FALSE(SectionSettings::SoundEnable());
  EXPECT_FALSE(sound().SoundEnable());
}

TEST_F(MainMenuTest, TheIconsAndTheMusicFollowTheStoredSwitchesAtLaunch) {
  Launch({.music = false, .sound = false});
  EXPECT_EQ(ui().musicImage->sprite, "ui/btn_music_off");
  EXPECT_EQ(ui().soundImage->sprite, "ui/btn_sound_off");
  EXPECT_FALSE(sound().backgroundSound->isPlaying());
}

TEST_F(MainMenuTest, BackToMainAlwaysFindsTheSettingsGroupHidden) {
  Launch();
  ui().OnSettingButtonClick();
  // Leaves the menu in the middle of the show animation, the hardest case for the reset: on the
  // way back the showing flag, the lock and the three scales must all be restored.
  Seconds(0.2f);  // still showing
  ui().OnClickSelectLevel();
  Seconds(1);
  ASSERT_TRUE(list().showing);
  list().OnClickBackToMainMenu();
  Frames(26);
  EXPECT_TRUE(list().showing);
  Frames(1);
  EXPECT_TRUE(menu().activeSelf());
  EXPECT_FALSE(list().showing);
  EXPECT_FALSE(ui().settingGroupShowing);
  EXPECT_FALSE(ui().isPlaySettingAnim);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ScaleOf(i), (engine::Vec3{0, 0, 0})) << i;
  // Either state is right here, because the crossfade may not yet have switched to the menu's
  // clips at the moment the curtain is opaque.
  EXPECT_TRUE(MusicFrom(sound().listMusicMainMenu) || sound().coFadeBackgroundSound)
      << "menu music, crossfading in behind the curtain";
  EXPECT_EQ(LinesEqual("ShowCrossAds"), 2) << "at the start and on the way back";
}

TEST_F(MainMenuTest, TheDimmingPanelFadesInFromZeroAndOutBeforeItHides) {
  Launch();
  engine::Image& panel = *ui().panelPopup;
  // A leftover alpha that would show on the first frame if the fade did not begin by writing 0.
  panel.SetAlpha(0.5f);
  ui().FadeInPanel();
  EXPECT_TRUE(panel.gameObject().activeSelf());
  EXPECT_EQ(panel.alpha(), 0) << "the first frame shows alpha 0";
  // The fade takes 12 frames, 0.2 s, so after 6 it is halfway: 95 / 255, about 0.373.
  Frames(6);
  EXPECT_NEAR(panel.alpha(), 190 / 255.f / 2, 0.01f);
  Frames(6);
  // Compared exactly, because the fade has to end on its target value and not on a sum of steps
  // near it.
  EXPECT_EQ(panel.alpha(), 190 / 255.f);
  EXPECT_EQ(panel.alpha(), 0.74509805f);

  ui().FadeOutPanel();
  EXPECT_EQ(panel.alpha(), 190 / 255.f);
  Frames(11);
  EXPECT_GT(panel.alpha(), 0) << "the routine never writes 0 itself";
  EXPECT_TRUE(panel.gameObject().activeSelf());
  Frames(2);  // 0.2 s, give or take the rounding of the summed steps
  EXPECT_FALSE(panel.gameObject().activeSelf());

  ui().FadeInPanelForLoading();
  // The loading variant has its own target, 150 / 255 or about 0.588, and is there after 6 frames,
  // half the time of the plain fade.
  Frames(6);
  EXPECT_EQ(panel.alpha(), 150 / 255.f);
}

}  // namespace
}  // namespace screens_test
