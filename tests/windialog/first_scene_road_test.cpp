// The road of a won level in the game's own first scene, on the app's services: a winning stroke
// ends in the animated dialog, the rate prompt at its milestone, and the dialog's buttons lead
// where the screen map says, the list after the last level at its first row.
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "game/screens/rate_controller.h"
#include "game/screens/rate_popup.h"
#include "game/screens/win_popup.h"
#include "screens/first_scene_fixture.h"

namespace windialog_test {
namespace {

using engine::Vec2;
using game::SectionSettings;
using screens_test::FirstSceneTest;
using screens_test::Progress;

class FirstSceneRoadTest : public FirstSceneTest {
 protected:
  game::WinPopup& popup() { return *ui().winPopup; }

  // Draws the solution of the loaded level (from its template's metadata) with the mouse.
  void DrawSolution(int level) {
    std::ifstream file(std::string(GAME_TEST_ASSET_DIR) + "/Levels/Level_" + std::to_string(level) +
                       ".json");
    const auto solution = nlohmann::json::parse(file).at("meta").at("solution");
    std::vector<Vec2> points;
    for (const auto& p : solution) points.push_back({p[0].get<float>(), p[1].get<float>()});
    // Level coordinates are reference pixels from the centre, y up; the screen is 720 x 1280.
    auto screen = [](Vec2 p) { return Vec2{p.x + 360, p.y + 640}; };
    world().input().MouseDown(screen(points.front()));
    Frames(1);
    for (Vec2 p : points) {
      world().input().MouseMove(screen(p));
      Frames(1);
    }
    world().input().MouseUp(screen(points.back()));
    Frames(1);
  }
  engine::GameObject& Button(const char* name) {
    for (engine::Transform* child : popup().transform().children())
      if (child->gameObject().name == name) return child->gameObject();
    ADD_FAILURE() << "no " << name;
    return popup().gameObject();
  }
};

TEST_F(FirstSceneRoadTest, AWinningStrokeEndsInTheDialogAndNextPlaysOn) {
  Launch(Progress{.biggest = 5});
  Tap(*Find("GameCanvas/MainMenu/PlayButton"));
  Seconds(1);
  ASSERT_EQ(gc().currentLevelID, 5);
  DrawSolution(5);
  Seconds(2.9f);
  EXPECT_FALSE(popup().gameObject().activeSelf()) << "3 s after the release";
  Seconds(0.2f);
  ASSERT_TRUE(popup().gameObject().activeSelf());
  EXPECT_FALSE(ui().gamePlay->gameObject().activeSelf());
  Seconds(1);
  EXPECT_FLOAT_EQ(popup().container->alpha(), 1);
  EXPECT_FLOAT_EQ(popup().nextButton->transform().localScale().x, 1);

  game::RatePopup* rate = game::RateController::instance->ratePopup.get();
  ASSERT_TRUE(rate->gameObject().activeSelf()) << "winning level 5 prompts";
  Seconds(1);
  for (engine::Transform* child : rate->container->transform().children())
    if (child->gameObject().name == "CloseButton") Tap(child->gameObject());
  Seconds(0.5f);  // the press pulse, then the dimming panel's fade-out
  EXPECT_FALSE(rate->gameObject().activeSelf());

  Tap(Button("NextButton"));
  Seconds(1);
  EXPECT_EQ(gc().currentLevelObject->name, "Level_6");
  EXPECT_TRUE(ui().gamePlay->gameObject().activeSelf());
  EXPECT_FALSE(popup().gameObject().activeSelf());
  EXPECT_EQ(LinesEqual("NextButtonClick"), 1);
}

TEST_F(FirstSceneRoadTest, AfterTheLastLevelNextOpensTheListAtItsFirstRow) {
  Launch(Progress{.biggest = 140});
  ASSERT_TRUE(list().showing) << "a saved level 140 launches into the list";
  list().scroller->SetScrollPosition(list().scroller->scrollSize());
  ASSERT_GT(list().scroller->scrollPosition(), 0);
  list().OnClose();  // as a press on the last cell does
  ui().gamePlay->OnOpen();
  gc().LoadLevel(140);
  Frames(1);
  DrawSolution(140);
  Seconds(3.2f);
  ASSERT_TRUE(popup().gameObject().activeSelf());
  EXPECT_TRUE(SectionSettings::IsWinAll());
  Seconds(1);
  Tap(Button("NextButton"));
  Seconds(1);
  EXPECT_TRUE(list().showing);
  EXPECT_EQ(list().scroller->scrollPosition(), 0) << "at the first row";
  EXPECT_FALSE(popup().gameObject().activeSelf());
  Seconds(2.5f);
  EXPECT_TRUE(MusicFrom(sound().listMusicSelectLevel));
}

}  // namespace
}  // namespace windialog_test
