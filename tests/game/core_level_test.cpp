// The level components: what the template loaders read and refuse, the marker loop, hints, the
// tutorial hand and the win presentation.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/core_scene.h"

namespace puzzle_test {
namespace {

// Checks a level from its template file to its win presentation. Load plays level 5 through the
// scene and hands back the controller's current level, which the tests then drive directly,
// stepping scripted frames to watch movement and delays. The test of refused fields instead writes
// its own JSON into the temporary level folder, instantiates it through the template service and
// reads the captured log for the reason. A test that loads again takes a new reference, as the old
// one names the earlier level.
class LevelTest : public PuzzleTest {
 protected:
  game::Level& Load(int id = 5) {
    scene->Play(id);
    return *scene->controller->currentLevel;
  }
  // The camera's orthographic size of 5 shows 10 world units over the 1280 pixels of screen
  // height, so a level x of -100 lies at -0.78125.
  static Vec3 World(Vec2 level) { return {level.x * 10 / 1280, level.y * 10 / 1280, 0}; }
  static void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
  }

  engine::ScopedLogCapture log;
};

TEST_F(LevelTest, TheLoaderFillsEveryPart) {
  game::Level& level = Load();
  EXPECT_EQ(level.poseBefore->name, "poseBefore");
  EXPECT_EQ(level.poseAfter->name, "poseAfter");
  EXPECT_FALSE(level.poseAfter->activeSelf());
  EXPECT_EQ(level.winObj->gameObject().name, "winObj");
  ASSERT_TRUE(level.focusWin);
  EXPECT_EQ(level.focusWin->gameObject().name, "focusWin");
  EXPECT_EQ(level.drawBoxCollider->gameObject().name, "drawBox");
  ASSERT_EQ(level.listLevelHint.size(), 2u);
  EXPECT_EQ(level.listLevelHint[1]->gameObject().name, "checkpoint2");
  ASSERT_EQ(level.listHintDot.size(), 3u);
  EXPECT_EQ(level.listHintDot[0]->gameObject().name, "hintDotA");
  EXPECT_EQ(level.listHintDot[2]->gameObject().name, "hintDotC");
  for (auto& hint : level.listLevelHint) EXPECT_FALSE(hint->pass);
  for (auto& dot : level.listHintDot) EXPECT_FALSE(dot->pass);
  ASSERT_TRUE(level.tutorial) << "found at start";
  EXPECT_EQ(level.tutorial->handObj->name, "tutorialHand");
  EXPECT_FLOAT_EQ(level.tutorial->time, 3);
}

TEST_F(LevelTest, TheLoaderRefusesFaultyFields) {
  // The text stops inside the root's component list; a case adds one component and "]}}" closes
  // the list, the root and the document. Of the two children only "cp" carries a LevelHint, so a
  // reference to "#plain" resolves but has the wrong type.
  const std::string head = R"({"format": 1, "root": {"name": "L", "children": [
      {"name": "plain", "id": "plain"}, {"name": "cp", "id": "cp", "tag": "LevelHint",
       "components": [{"type": "LevelHint"}]}], "components": [)";
  struct Case {
    const char* component;
    const char* error;
  };
  int n = 20;  // a file per case: the loader caches what it parsed
  for (Case c : {
           Case{R"({"type": "Level", "listHintDots": []})", "unknown field \"listHintDots\""},
           Case{R"({"type": "Level", "listLevelHint": ["#plain"]})",
                "names an object without the required component"},
           Case{R"({"type": "Level", "focusWin": "#nowhere"})",
                "unresolved reference \"#nowhere\""},
           Case{R"({"type": "Level", "listLevelHint": "#cp"})", "listLevelHint"},
           Case{R"({"type": "Tutorial", "time": -1})", "field \"time\" must be positive"},
           Case{R"({"type": "Tutorial", "time": "4"})", "time"},
           Case{R"({"type": "HintDot", "pass": true})", "unknown field \"pass\""},
       }) {
    SCOPED_TRACE(c.component);
    // Without this an older message could satisfy a later case: the bare "time" expected for the
    // string value also occurs in the message about a time that is not positive.
    log->Clear();
    const std::string path = "Levels/Level_" + std::to_string(++n);
    levels.Write(n, head + c.component + "]}}");
    EXPECT_EQ(scene->world.Service<engine::Templates>().Instantiate(path), nullptr);
    EXPECT_TRUE(log->Contains("Template load failed: " + path));
    EXPECT_TRUE(log->Contains(c.error));
  }
  // The counterpart that must load: the same head with a correct reference shows that the refusals
  // above come from the added component and not from the shared text.
  levels.Write(++n, head + R"({"type": "Level", "listLevelHint": ["#cp"]}]}})");
  EXPECT_NE(
      scene->world.Service<engine::Templates>().Instantiate("Levels/Level_" + std::to_string(n)),
      nullptr);
}

TEST_F(LevelTest, TheMarkersMakeAClosedLoop) {
  game::Level& level = Load();
  // Three markers give four points, because the first is repeated at the end to close the loop.
  // With no markers there is no first point to repeat, and the result is empty.
  const std::vector<Vec3> path = level.HintDotArray();
  ASSERT_EQ(path.size(), 4u);
  ExpectNear(path[0], World({-100, 0}));
  ExpectNear(path[1], World({0, 0}));
  ExpectNear(path[2], World({100, 0}));
  ExpectNear(path[3], World({-100, 0}));
  level.listHintDot.clear();
  EXPECT_TRUE(level.HintDotArray().empty());
}

TEST_F(LevelTest, UseHintShowsTheMarkersWhetherOrNotTheButtonIsShown) {
  for (bool buttonShown : {true, false}) {
    SCOPED_TRACE(buttonShown ? "button shown" : "button hidden");
    game::Level& level = Load();
    scene->hintButton->SetActive(buttonShown);
    level.UseHint();
    EXPECT_FALSE(scene->hintButton->activeSelf());
    for (auto& dot : level.listHintDot) EXPECT_TRUE(dot->gameObject().activeSelf());
    EXPECT_TRUE(level.tutorial->handObj->activeSelf());
  }
}

TEST_F(LevelTest, TheHandLoopsAlongTheMarkersAndStopsWhenHidden) {
  game::Level& level = Load();
  engine::Transform& hand = level.tutorial->handObj->transform();
  level.UseHint();
  ExpectNear(hand.position(), World({-100, 0}));
  // The loop A, B, C, A is 400 reference pixels long and takes 3 s at constant speed.
  scene->Seconds(0.75f);
  // A quarter of the 3 s covers a quarter of the 400 pixels, which is the 100 from A to B.
  ExpectNear(hand.position(), World({0, 0}));
  scene->Seconds(0.75f);
  ExpectNear(hand.position(), World({100, 0}));
  scene->Seconds(1.5f + 0.75f);  // round again: restarts from A
  ExpectNear(hand.position(), World({0, 0}));
  level.HideHint();
  // A copy, since hand refers to the live transform. Comparing it half a second later shows that
  // the movement itself has ended and the hand is not merely hidden.
  const Vec3 stopped = hand.position();
  scene->Seconds(0.5f);
  EXPECT_EQ(hand.position(), stopped);
  EXPECT_FALSE(level.tutorial->handObj->activeSelf());
  for (auto& dot : level.listHintDot) EXPECT_FALSE(dot->gameObject().activeSelf());
}

TEST_F(LevelTest, PassAllHintAndResetHintPass) {
  game::Level& level = Load();
  EXPECT_FALSE(level.PassAllHint());
  level.listLevelHint[0]->UpdateWhenCollision();
  EXPECT_FALSE(level.PassAllHint());
  level.listLevelHint[1]->UpdateWhenCollision();
  // One marker of three is passed, yet the result below is true: only the checkpoints count. The
  // marker is touched so that the reset can be seen to clear both lists.
  level.listHintDot[0]->UpdateWhenCollision();
  EXPECT_TRUE(level.PassAllHint());
  level.ResetHintPass();
  EXPECT_FALSE(level.listLevelHint[0]->pass);
  EXPECT_FALSE(level.listLevelHint[1]->pass);
  EXPECT_FALSE(level.listHintDot[0]->pass);
  level.listLevelHint.clear();
  EXPECT_TRUE(level.PassAllHint()) << "no checkpoint: nothing to pass";
}

TEST_F(LevelTest, TheWinPresentation) {
  game::Level& level = Load();
  int called = 0;
  level.Win([&] { ++called; });
  // The presentation has two steps of one second each: the poses swap on frame 60 and the callback
  // runs on frame 120. Stopping at 59 frames each time pins the step to its exact frame.
  scene->Idle(59);
  EXPECT_TRUE(level.poseBefore->activeSelf());
  scene->Idle();
  EXPECT_FALSE(level.poseBefore->activeSelf());
  EXPECT_TRUE(level.poseAfter->activeSelf());
  scene->Idle(59);
  EXPECT_EQ(called, 0);
  scene->Idle();
  EXPECT_EQ(called, 1);
  scene->Seconds(2);
  EXPECT_EQ(called, 1);
}

TEST_F(LevelTest, AWinWithoutCallbackStillSwapsThePoses) {
  game::Level& level = Load();
  level.Win(nullptr);
  scene->Seconds(1);
  EXPECT_TRUE(level.poseAfter->activeSelf());
  // Runs past the two-second mark where a callback would be called. Nothing is asserted here; the
  // test passes if the empty callback is not invoked.
  scene->Seconds(1.5f);
}

TEST_F(LevelTest, AWinWithoutOverlayDoesNothing) {
  game::Level& level = Load();
  level.winObj = nullptr;
  bool called = false;
  level.Win([&] { called = true; });
  // Long enough for both the swap at one second and the callback at two, so their absence means
  // that neither was scheduled.
  scene->Seconds(3);
  EXPECT_TRUE(level.poseBefore->activeSelf());
  EXPECT_FALSE(level.poseAfter->activeSelf());
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace puzzle_test
