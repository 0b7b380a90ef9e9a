// A player's road through the real first scene, by taps and one stroke only: the settings, the
// grid, a reached level picked and won with its solution stroke, back to the grid from the win
// dialog, and back to the menu.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "first_scene_fixture.h"
#include "game/screens/level_cell_view.h"
#include "game/screens/level_row_cell_view.h"
#include "game/screens/win_popup.h"

namespace screens_test {
namespace {

class PlayerRoadTest : public FirstSceneTest {
 protected:
  // The level's solution stroke from its template, in screenshot pixels.
  static std::vector<Vec2> SolutionOf(int level) {
    std::ifstream file(std::string(GAME_TEST_ASSET_DIR) + "/Levels/Level_" + std::to_string(level) +
                       ".json");
    const auto solution = nlohmann::json::parse(file)["meta"]["solution"];
    std::vector<Vec2> points;
    for (const auto& p : solution)
      points.push_back({p[0].get<float>() + 360, 640 - p[1].get<float>()});
    return points;
  }
  // A finger along `points` (screenshot pixels), one point a frame.
  void Stroke(const std::vector<Vec2>& points) {
    auto screen = [](Vec2 p) { return Vec2{p.x, 1280 - p.y}; };
    world().input().MouseDown(screen(points.front()));
    Frames(1);
    for (Vec2 p : points) {
      world().input().MouseMove(screen(p));
      Frames(1);
    }
    world().input().MouseUp(screen(points.back()));
    Frames(1);
  }
  game::LevelCellView& CellOf(int level) {
    engine::ListView& scroller = *list().scroller;
    auto* row =
        dynamic_cast<game::LevelRowCellView*>(scroller.GetCellViewAtDataIndex((level - 1) / 3));
    return *row->rowCellViews[(level - 1) % 3];
  }
};

TEST_F(PlayerRoadTest, SettingsGridAPickedLevelWonAndBackToTheGridAndTheMenu) {
  Launch({.biggest = 3});
  ASSERT_TRUE(ui().menuObj->activeSelf());

  Tap(*Find("GameCanvas/MainMenu/SettingButton"));
  Seconds(0.7f);
  Tap(*Find("GameCanvas/MainMenu/MusicButton"));
  Seconds(0.2f);
  Tap(*Find("GameCanvas/MainMenu/SoundButton"));
  Seconds(0.2f);
  EXPECT_FALSE(SectionSettings::MusicEnable());
  EXPECT_FALSE(SectionSettings::SoundEnable());

  Tap(*Find("GameCanvas/MainMenu/LevelsButton"));
  Seconds(1.1f);
  ASSERT_TRUE(list().showing);
  EXPECT_FALSE(ui().menuObj->activeSelf());

  Tap(CellOf(2).gameObject());
  Seconds(0.2f);
  ASSERT_TRUE(gc().currentLevel);
  EXPECT_EQ(gc().currentLevelObject->name, "Level_2");
  EXPECT_EQ(gc().currentState, State::Play);

  Seconds(0.5f);  // the level's own hint comes up
  Stroke(SolutionOf(2));
  EXPECT_NE(gc().currentState, State::Play) << "the stroke won";
  Seconds(3.5f);
  game::WinPopup& popup = *ui().winPopup;
  ASSERT_TRUE(popup.gameObject().activeSelf());
  EXPECT_EQ(gc().currentLevelID, 3);
  EXPECT_EQ(SectionSettings::BiggestPlayLevel(), 3) << "a replayed level advances nothing more";

  Seconds(1);  // the dialog's buttons have grown
  Tap(*Find("GameCanvas/WinPopup/LevelsButton"));
  Seconds(1.1f);
  ASSERT_TRUE(list().showing);
  EXPECT_FALSE(popup.gameObject().activeSelf());
  EXPECT_FALSE(gc().currentLevel);
  EXPECT_TRUE(CellOf(3).playingObj->activeSelf()) << "the marker stays on the highest level";

  Tap(*Find("GameCanvas/ListLevel/Container/BackButton"));
  Seconds(1.1f);
  EXPECT_TRUE(ui().menuObj->activeSelf());
  EXPECT_FALSE(list().showing);
  EXPECT_FALSE(ui().fadeScreen->gameObject().activeSelf());
  EXPECT_FALSE(sound().backgroundSound->isPlaying()) << "the music stays off";
}

}  // namespace
}  // namespace screens_test
