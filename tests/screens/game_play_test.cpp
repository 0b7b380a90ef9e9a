// The in-game panel of the real first scene: its level-list buttons and their interstitials from
// level 3 on, the state they require, restart, hint and skip.
#include <gtest/gtest.h>

#include "engine/text/strings.h"
#include "engine/ui/image.h"
#include "first_scene_fixture.h"
#include "game/screens/rewarded_button.h"
#include "game/screens/win_popup.h"

namespace screens_test {
namespace {

class GamePlayTest : public FirstSceneTest {
 protected:
  // Launches with `level` as the highest and current level and enters it through play.
  void PlayLevel(int level) {
    Launch({.biggest = level});
    ui().OnPlayButtonClick();
    Seconds(1);
    ASSERT_EQ(gc().currentState, State::Play);
    ASSERT_EQ(gc().currentLevelObject->name, "Level_" + std::to_string(level));
  }
  engine::GameObject& PanelButton(const char* name) {
    return *Find(std::string("GameCanvas/GamePlay/") + name);
  }
  // Whether row `row` of the list lies wholly in its viewport.
  bool RowInView(int row) {
    engine::ListView& scroller = *list().scroller;
    const float top = scroller.layout().RowStart(row) - scroller.scrollPosition();
    return top >= 0 && top + scroller.layout().RowSize(row) <= scroller.viewportSize();
  }
};

TEST_F(GamePlayTest, TheLevelListButtonLeavesTheLevelAndAsksForAnInterstitialFromLevelThreeOn) {
  struct Case {
    int level;
    int interstitials;
  } cases[] = {{2, 0}, {3, 1}, {50, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    PlayLevel(c.level);
    Tap(PanelButton("LevelsButton"));
    Frames(6);  // the pulse; then the curtain closes
    EXPECT_TRUE(sound().coFadeBackgroundSound) << "the list music starts at once";
    Frames(26);
    EXPECT_FALSE(list().showing);
    EXPECT_EQ(LinesEqual("BackButtonClick"), 0);
    Frames(1);  // the curtain is opaque: behind it the list opens, then the interstitial
    EXPECT_TRUE(list().showing);
    EXPECT_EQ(LinesEqual("BackButtonClick"), c.interstitials);
    EXPECT_FALSE(ui().gamePlay->gameObject().activeSelf());
    EXPECT_EQ(gc().currentState, State::Menu);
    EXPECT_FALSE(gc().currentLevel) << "the level is destroyed";
    EXPECT_TRUE(RowInView((c.level - 1) / 3)) << "the list opens at the current level";
    Seconds(2.5f);
    EXPECT_TRUE(MusicFrom(sound().listMusicSelectLevel));
    TearDown();
    SetUp();
    log->Clear();
  }
}

TEST_F(GamePlayTest, TheLevelListButtonDoesNothingOnceTheLevelIsWon) {
  PlayLevel(4);
  gc().SkipNewLevel();  // as a paid-out skip does: the win presentation starts
  ASSERT_NE(gc().currentState, State::Play);
  Tap(PanelButton("LevelsButton"));
  Seconds(1);
  EXPECT_FALSE(ui().fadeScreen->gameObject().activeSelf()) << "no curtained move";
  EXPECT_FALSE(list().showing);
  EXPECT_EQ(LinesEqual("BackButtonClick"), 0);
}

TEST_F(GamePlayTest, TheWinDialogsLevelListMoveClosesTheDialogAndKeepsTheLevelForTheNextLoad) {
  struct Case {
    int won;
    int interstitials;
  } cases[] = {{1, 0}, {2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("won level " + std::to_string(c.won));
    PlayLevel(c.won);
    gc().SkipNewLevel();
    Seconds(3.2f);  // the win presentation, then the dialog
    game::WinPopup& popup = *ui().winPopup;
    ASSERT_TRUE(popup.gameObject().activeSelf());
    ASSERT_EQ(gc().currentLevelID, c.won + 1);
    engine::GameObject* level = gc().currentLevelObject.get();
    ui().gamePlay->OnClickSelectLevelFromWinPopup();
    Seconds(0.45f);
    EXPECT_TRUE(list().showing);
    EXPECT_FALSE(popup.gameObject().activeSelf());
    EXPECT_FALSE(ui().gamePlay->gameObject().activeSelf());
    EXPECT_EQ(LinesEqual("BackButtonClick"), c.interstitials);
    EXPECT_EQ(gc().currentLevelObject.get(), level) << "left for the next load to replace";
    EXPECT_TRUE(RowInView(c.won / 3)) << "near the next level";
    TearDown();
    SetUp();
    log->Clear();
  }
}

TEST_F(GamePlayTest, RestartReloadsTheLevelWhilePlayingOnly) {
  PlayLevel(4);
  engine::GameObject* before = gc().currentLevelObject.get();
  Tap(PanelButton("RestartButton"));
  Frames(6);
  engine::GameObject* reloaded = gc().currentLevelObject.get();
  EXPECT_NE(reloaded, before);
  EXPECT_EQ(reloaded->name, "Level_4");
  EXPECT_EQ(gc().currentState, State::Play);
  Frames(1);

  gc().SkipNewLevel();
  Tap(PanelButton("RestartButton"));
  Frames(6);
  EXPECT_EQ(gc().currentLevelObject.get(), reloaded) << "a won level is not restarted";
}

// The line that says what the picture lacks: hidden until the level's first missed stroke (or a
// hint: the first levels show theirs by themselves), then under the picture, clear of it, and
// hidden again when the level is loaded anew.
TEST_F(GamePlayTest, TheLevelSaysWhatIsMissingAfterAMissOrWithAHint) {
  auto line = [&]() -> engine::Text& { return *ui().gamePlay->missingText; };
  auto sentence = [&] { return engine::Strings::Get(gc().currentLevel->missingText); };

  PlayLevel(1);  // level 1 shows its hint by itself, a quarter second in
  EXPECT_TRUE(line().gameObject().activeInHierarchy());
  EXPECT_EQ(line().text, "The lollipop needs its stick.");
  TearDown();
  SetUp();

  PlayLevel(5);
  Seconds(1);
  EXPECT_FALSE(line().gameObject().activeInHierarchy()) << "nothing is said before a miss";
  auto at = [](Vec2 shot) { return Vec2{shot.x, 1280 - shot.y}; };
  world().input().MouseDown(at({80, 300}));
  Frames(1);
  for (float x = 80; x <= 280; x += 10) {
    world().input().MouseMove(at({x, 300}));
    Frames(1);
  }
  world().input().MouseUp(at({280, 300}));
  Frames(1);
  ASSERT_TRUE(line().gameObject().activeInHierarchy());
  EXPECT_FALSE(sentence().empty());
  EXPECT_EQ(line().text, sentence());
  Vec2 text[4], picture[4];
  engine::RectTransform::Of(line().gameObject()).GetWorldCorners(text);
  engine::RectTransform::Of(*gc().currentLevel->poseBefore).GetWorldCorners(picture);
  EXPECT_LT(text[1].y, picture[0].y) << "the line lies wholly under the picture";

  gc().ReloadLevel();
  EXPECT_FALSE(line().gameObject().activeInHierarchy()) << "at once";
  Frames(2);
  EXPECT_FALSE(line().gameObject().activeInHierarchy()) << "the reloaded level says it anew";
}

TEST_F(GamePlayTest, TheHintAndSkipButtonsAskForTheirRewardedVideos) {
  PlayLevel(3);
  EXPECT_EQ(ui().gamePlay->levelName->text, "LEVEL 3");
  ASSERT_TRUE(ui().hintObj->activeSelf()) << "from level 3 on the hint is the player's to ask";
  Tap(*ui().hintObj);
  Frames(6);
  EXPECT_EQ(LinesEqual("Show Reward Hint level 03"), 1);
  Tap(PanelButton("SkipButton"));
  Frames(6);
  EXPECT_EQ(LinesEqual("Show Reward Skip level 03"), 1);
}

// Pressed with no video to show, hint and skip grey and shake for a moment, then look as
// before; the request still goes to the ad SDK. With a video ready they show nothing.
TEST_F(GamePlayTest, HintAndSkipShowABriefUnavailableStateWhenNoVideoIsReady) {
  PlayLevel(3);
  for (const char* name : {"HintButton", "SkipButton"}) {
    SCOPED_TRACE(name);
    engine::GameObject& button = PanelButton(name);
    auto& image = *button.GetComponent<engine::Image>();
    auto& rect = engine::RectTransform::Of(button);
    const Vec2 place = rect.anchoredPosition();
    Tap(button);
    EXPECT_TRUE(button.GetComponent<game::RewardedButton>()->showingUnavailable());
    EXPECT_EQ(image.color(), game::RewardedButton::Grey);
    Frames(6);
    EXPECT_NE(rect.anchoredPosition().x, place.x) << "it shakes";
    Seconds(game::RewardedButton::CueTime);
    EXPECT_EQ(image.color(), engine::Color::White());
    EXPECT_EQ(rect.anchoredPosition().x, place.x);
  }
  EXPECT_EQ(LinesEqual("Show Reward Hint level 03"), 1) << "the request went on";

  ads->rewardedAvailable = true;
  Tap(PanelButton("HintButton"));
  EXPECT_FALSE(
      PanelButton("HintButton").GetComponent<game::RewardedButton>()->showingUnavailable());
}

}  // namespace
}  // namespace screens_test
