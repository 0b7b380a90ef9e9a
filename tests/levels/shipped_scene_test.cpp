// Every level in the scene the game ships: the real first scene on a 720 x 1280 screen, entered
// from the main menu's play button, then each level loaded in turn the way the play, next and
// level-list buttons load one. Nothing of the in-game panel, the pencil or the stroke line keeps
// a finger from starting any level's solution stroke, and each solution, played at 60 frames a
// second, wins its level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "levels/finger.h"
#include "screens/first_scene_fixture.h"

namespace levels_test {
namespace {

using game::SectionSettings;

std::vector<Vec2> Solution(int number) {
  std::ifstream file(std::filesystem::path(GAME_TEST_ASSET_DIR) / "Levels" /
                     ("Level_" + std::to_string(number) + ".json"));
  const nlohmann::json level = nlohmann::json::parse(file);
  std::vector<Vec2> stroke;
  for (const auto& p : level.at("meta").at("solution"))
    stroke.push_back({p.at(0).get<float>(), p.at(1).get<float>()});
  return stroke;
}

class ShippedScene : public screens_test::FirstSceneTest {};

TEST_F(ShippedScene, EveryLevelIsWonByItsSolutionUnderTheInGamePanel) {
  Launch({.biggest = SectionSettings::TotalLevel(), .current = 1});
  ui().OnPlayButtonClick();
  Seconds(1.5f);  // the curtain closes, the first level loads, the curtain opens
  ASSERT_FALSE(ui().fadeScreen->gameObject().activeSelf());
  ASSERT_TRUE(ui().gamePlay->gameObject().activeInHierarchy());

  Finger finger(world());
  for (int number = 1; number <= SectionSettings::TotalLevel(); ++number) {
    SCOPED_TRACE("level " + std::to_string(number));
    if (number > 1) gc().LoadLevel(number);
    Frames(1);
    ASSERT_TRUE(gc().currentLevel);
    ASSERT_EQ(gc().currentLevelObject->name, "Level_" + std::to_string(number));

    std::vector<Vec2> screen;
    for (Vec2 p : Solution(number))
      screen.push_back(finger.ScreenOf(gc().currentLevelObject->transform(), p));
    ASSERT_GT(screen.size(), 2u);
    finger.Draw(screen);
    EXPECT_EQ(gc().pointsList.size(), screen.size()) << "the stroke starts and keeps every point";
    EXPECT_EQ(gc().totalPointInside, static_cast<int>(screen.size()));
    finger.Release(screen.back());
    EXPECT_NE(gc().currentState, game::GameController::State::Play) << "the level is won";
    EXPECT_EQ(SectionSettings::CurrentLevel(), std::min(number + 1, SectionSettings::TotalLevel()));
    // The line clears 0.1 s after the win; loading the next level drops the rest of the win.
    Seconds(0.2f);
  }
  EXPECT_FALSE(log->Contains("Level could not be loaded"));
}

}  // namespace
}  // namespace levels_test
