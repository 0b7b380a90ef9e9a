// The back key on every screen of the real first scene: it does what the topmost screen's own
// back or close control does, only when that control would act, and never while the curtain
// moves.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/app_events.h"
#include "first_scene_fixture.h"
#include "game/screens/rate_controller.h"
#include "game/screens/rate_popup.h"
#include "game/screens/win_popup.h"

namespace screens_test {
namespace {

class BackKeyTest : public FirstSceneTest {
 protected:
  void Back() {
    world().input().Back();
    Frames(1);
  }
  bool CurtainMoves() { return ui().fadeScreen->gameObject().activeSelf(); }
  bool Quit() { return world().Service<engine::AppEvents>().quitRequested(); }
  game::WinPopup& popup() { return *ui().winPopup; }
  game::RatePopup& rate() { return *game::RateController::instance->ratePopup; }

  void DrawSolution(int level) {
    std::ifstream file(std::string(GAME_TEST_ASSET_DIR) + "/Levels/Level_" + std::to_string(level) +
                       ".json");
    const auto solution = nlohmann::json::parse(file).at("meta").at("solution");
    auto screen = [](const nlohmann::json& p) {
      return Vec2{p[0].get<float>() + 360, p[1].get<float>() + 640};
    };
    world().input().MouseDown(screen(solution.front()));
    Frames(1);
    for (const auto& p : solution) {
      world().input().MouseMove(screen(p));
      Frames(1);
    }
    world().input().MouseUp(screen(solution.back()));
    Frames(1);
  }
  // Plays `level` from the menu and wins it; returns once the win dialog has opened.
  void WinFromMenu(int level) {
    Launch({.biggest = level});
    Tap(*Find("GameCanvas/MainMenu/PlayButton"));
    Seconds(1);
    DrawSolution(level);
    Seconds(3.2f);
    ASSERT_TRUE(popup().gameObject().activeSelf());
  }
};

TEST_F(BackKeyTest, OnTheMainMenuItClosesTheSettingsGroupFirstThenLeavesTheGame) {
  Launch();
  Tap(*Find("GameCanvas/MainMenu/SettingButton"));
  Seconds(0.2f);
  Back();
  EXPECT_TRUE(ui().settingGroupShowing) << "not while the group is still opening";
  Seconds(0.5f);
  Back();
  EXPECT_FALSE(ui().settingGroupShowing);
  EXPECT_FALSE(Quit());
  Seconds(0.6f);
  Back();
  EXPECT_TRUE(Quit()) << "the desktop leaves the game from the main menu";
  EXPECT_EQ(LinesEqual("Back: leaving the game from the main menu"), 1);
}

TEST_F(BackKeyTest, TheLevelListReturnsToTheMainMenuAndTheCurtainBlocksASecondPress) {
  Launch();
  Tap(*Find("GameCanvas/MainMenu/LevelsButton"));
  Seconds(0.3f);
  ASSERT_TRUE(CurtainMoves());
  Back();  // dropped: the menu stays until the curtain has closed over it
  Seconds(1.1f);
  ASSERT_TRUE(list().showing);
  Back();
  ASSERT_TRUE(CurtainMoves());
  Back();  // the curtain moves: ignored
  Seconds(1.1f);
  EXPECT_TRUE(ui().menuObj->activeSelf());
  EXPECT_FALSE(list().showing);
  EXPECT_FALSE(Quit()) << "the presses while the curtain moved were dropped";
  EXPECT_EQ(LinesEqual("Back: level list to the main menu"), 1);
}

TEST_F(BackKeyTest, ALevelReturnsToTheMainMenuThroughTheCurtainOnlyWhilePlaying) {
  Launch({.biggest = 4});
  Tap(*Find("GameCanvas/MainMenu/PlayButton"));
  Seconds(1);
  ASSERT_EQ(gc().currentState, State::Play);
  Back();
  EXPECT_TRUE(CurtainMoves());
  EXPECT_TRUE(gc().currentLevel) << "the level goes behind the curtain";
  Seconds(1);
  EXPECT_TRUE(ui().menuObj->activeSelf());
  EXPECT_FALSE(gc().currentLevel);
  EXPECT_FALSE(ui().gamePlay->gameObject().activeSelf());
  EXPECT_EQ(gc().currentState, State::Menu);
  EXPECT_EQ(LinesEqual("BackButtonClick"), 1) << "leaving level 4 asks for the interstitial";
  Seconds(2.5f);
  EXPECT_TRUE(MusicFrom(sound().listMusicMainMenu));

  // During the win sequence (no longer playing) back waits.
  Tap(*Find("GameCanvas/MainMenu/PlayButton"));
  Seconds(1);
  DrawSolution(4);
  ASSERT_NE(gc().currentState, State::Play);
  Back();
  EXPECT_FALSE(CurtainMoves());
  EXPECT_EQ(LinesEqual("Back: level to the main menu"), 1);
}

TEST_F(BackKeyTest, TheWinDialogLeavesForTheLevelListOnceItsButtonsAreShown) {
  WinFromMenu(3);
  Back();
  EXPECT_FALSE(CurtainMoves()) << "the dialog is still opening";
  Seconds(1);
  Back();
  EXPECT_TRUE(CurtainMoves());
  Seconds(1);
  EXPECT_TRUE(list().showing);
  EXPECT_FALSE(popup().gameObject().activeSelf());
  EXPECT_FALSE(gc().currentLevel);
}

TEST_F(BackKeyTest, TheRatePromptClosesOnlyOnceClosableAndTheDialogStays) {
  WinFromMenu(5);  // winning level 5 prompts
  Seconds(1);      // the prompt is open, not closable yet
  ASSERT_TRUE(rate().gameObject().activeSelf());
  ASSERT_FALSE(rate().allowClickClose);
  Back();
  EXPECT_TRUE(rate().gameObject().activeSelf());
  EXPECT_FALSE(CurtainMoves()) << "the prompt on top takes the press";
  Seconds(0.7f);
  ASSERT_TRUE(rate().allowClickClose);
  Back();
  EXPECT_FALSE(rate().gameObject().activeSelf());
  EXPECT_TRUE(popup().gameObject().activeSelf());
  EXPECT_FALSE(CurtainMoves());
  Back();  // now the dialog is topmost
  EXPECT_TRUE(CurtainMoves());
}

}  // namespace
}  // namespace screens_test
