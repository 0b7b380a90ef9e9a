// End to end on the generated levels (assets/Levels): every level loads, its own solution stroke
// from the template's "meta", replayed as a finger at 60 frames a second, wins it and stores the
// progress; the careless strokes kept beside it are cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "backends/headless/render/recording_render_device.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/render/render_context.h"
#include "game/core_scene.h"
#include "game/persistence/section_settings.h"

namespace puzzle_test {
namespace {

using game::SectionSettings;

// Replays strokes stored with the generated levels and checks that solutions win, careless strokes
// don't, and pictures are released when no longer needed. Meta() reads a level's recorded data
// from its file and ReadStroke() turns the points into a stroke, which the scene then plays like a
// finger. The long test carries stored progress from one level to the next, so its levels must run
// in ascending order.
const std::filesystem::path kAssets = GAME_TEST_ASSET_DIR;

// Keeps the points in file order, which is the order they are drawn in. A point with fewer than
// two numbers throws.
std::vector<Vec2> ReadStroke(const nlohmann::json& points) {
  std::vector<Vec2> stroke;
  for (const auto& p : points) stroke.push_back({p.at(0).get<float>(), p.at(1).get<float>()});
  return stroke;
}

// Level 12 is read from Levels/Level_12.json. A missing file or "meta" throws, so the test fails
// instead of drawing an empty stroke.
nlohmann::json Meta(int level) {
  std::ifstream file(kAssets / "Levels" / ("Level_" + std::to_string(level) + ".json"));
  return nlohmann::json::parse(file).at("meta");
}

class GeneratedLevelsTest : public PuzzleTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kAssets / "Levels" / "Level_1.json")) << kAssets;
    // Set before the base SetUp, which would otherwise run without knowing this folder. If the
    // check above fails, the test body is skipped.
    assets = kAssets;
    PuzzleTest::SetUp();
  }
  engine::ScopedLogCapture log;
};

// A level that is gone lets its own pictures go; those of the level shown and of the next one,
// made ahead, stay.
TEST_F(GeneratedLevelsTest, LeavingALevelLetsItsOwnPicturesGo) {
  backends::headless::RecordingRenderDevice device;
  scene->world.Service<engine::RenderContext>().device = &device;
  auto& pictures = scene->world.Service<engine::Assets>();
  const std::string before1 = pictures.PictureFile("Levels/art/lv_1_before");
  const std::string hand = pictures.PictureFile("Levels/common/hand");
  // Going 1 to 2 or 1 to 3 drops level 1's picture. Going 2 to 1 drops nothing, as 2 is then the
  // next level, and by 3 to 5 the picture has already gone.
  struct Step {
    int play;
    bool releasesLevel1;
  } steps[] = {{1, false}, {2, true}, {1, false}, {3, true}, {5, false}};
  int previous = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE("from level " + std::to_string(previous) + " to " + std::to_string(step.play));
    // Emptied before each step, so only releases caused by this change of level are counted.
    device.released.clear();
    if (previous && step.play == previous + 1) {  // as the win dialog's next button does
      gc().NextLevelData();
      gc().NextLevel();
      scene->Idle();
    } else {
      scene->Play(step.play);
    }
    auto released = [&](const std::string& file) {
      return std::count(device.released.begin(), device.released.end(), file) > 0;
    };
    EXPECT_EQ(released(before1), step.releasesLevel1);
    EXPECT_FALSE(released(hand)) << "every level shows it";
    if (previous == step.play + 1) {
      EXPECT_TRUE(device.released.empty()) << "the level left is the next one";
    }
    previous = step.play;
  }
  // The device is local to this test while the scene lives on in the fixture, so the pointer must
  // be cleared before the device goes.
  scene->world.Service<engine::RenderContext>().device = nullptr;
}

// The next level's pictures were made when the level loaded; a long level or a full picture
// cache may have let them go by its win, so the win asks for them again.
TEST_F(GeneratedLevelsTest, AWinAsksAgainForTheNextLevelsPictures) {
  backends::headless::RecordingRenderDevice device;
  scene->world.Service<engine::RenderContext>().device = &device;
  const std::string before2 =
      scene->world.Service<engine::Assets>().PictureFile("Levels/art/lv_2_before");
  scene->Play(1);
  const std::vector<Vec2> solution = ReadStroke(Meta(1).at("solution"));
  scene->Draw(solution);
  device.loads.clear();
  scene->Release(solution.back());
  ASSERT_EQ(scene->controller->currentState, State::Menu) << "won";
  EXPECT_TRUE(std::any_of(device.loads.begin(), device.loads.end(),
                          [&](const auto& load) { return load.file == before2; }));
  scene->world.Service<engine::RenderContext>().device = nullptr;
}

TEST_F(GeneratedLevelsTest, EveryLevelIsWonByItsSolutionAndNotByCarelessStrokes) {
  for (int n = 1; n <= SectionSettings::TotalLevel(); ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const nlohmann::json meta = Meta(n);
    // Marks this level as the highest reached, so the value expected after the win is exactly one
    // more.
    SectionSettings::BiggestPlayLevel(n);
    scene->Play(n);
    // Stops the whole test, because everything below uses the loaded level.
    ASSERT_TRUE(scene->controller->currentLevel) << "the template loads";
    EXPECT_EQ(scene->LoadedLevelName(), "Level_" + std::to_string(n));

    // A level without this list simply has no careless strokes to try.
    for (const auto& careless : meta.value("careless", nlohmann::json::array())) {
      SCOPED_TRACE(careless.at("name").get<std::string>());
      scene->Stroke(ReadStroke(careless.at("stroke")));
      EXPECT_EQ(scene->controller->currentState, State::Play) << "cleared, the level goes on";
      EXPECT_EQ(scene->line->positionCount(), 0);
    }
    EXPECT_EQ(SectionSettings::CurrentLevel(), n) << "a careless stroke stores nothing";

    const std::vector<Vec2> solution = ReadStroke(meta.at("solution"));
    // Drawn and released separately, so the points can be counted while the finger is still down.
    // Equal sizes mean that no sample was dropped or merged.
    scene->Draw(solution);
    EXPECT_EQ(scene->controller->pointsList.size(), solution.size()) << "a sample every frame";
    scene->Release(solution.back());
    EXPECT_EQ(scene->controller->currentState, State::Menu) << "the solution wins";
    // The last level has no successor: 140 stays 140.
    const int next = std::min(n + 1, SectionSettings::TotalLevel());
    EXPECT_EQ(scene->controller->currentLevelID, next);
    EXPECT_EQ(store->GetInt("CurrentLevelKey", -1), next);
    EXPECT_EQ(store->GetInt("BiggestPlayLevelKey", -1), next);
    // Written again so that a level that failed to win doesn't also upset the stored-level check
    // of the one after it.
    SectionSettings::CurrentLevel(next);
  }
  EXPECT_FALSE(log->Contains("could not be loaded"));
}

// The whole road of one level: play, win, the dialog, next.
TEST_F(GeneratedLevelsTest, ALevelWonOpensTheDialogAndNextLoadsTheFollowingOne) {
  SectionSettings::BiggestPlayLevel(12);
  scene->Play(12);
  game::Level& level = *scene->controller->currentLevel;
  scene->Stroke(ReadStroke(Meta(12).at("solution")));
  // The pose has changed one second after the stroke, and the dialog is open after three. The
  // level reference is used only before NextLevel replaces the level.
  scene->Seconds(1);
  EXPECT_TRUE(level.poseAfter->activeSelf());
  EXPECT_FALSE(level.poseBefore->activeSelf());
  scene->Seconds(2);
  EXPECT_TRUE(scene->winPopup->gameObject().activeSelf());
  EXPECT_TRUE(log->Contains("ShowWinPopup"));
  scene->controller->NextLevel();
  scene->Idle();
  EXPECT_EQ(scene->LoadedLevelName(), "Level_13");
  EXPECT_EQ(SectionSettings::CurrentLevel(), 13);
  EXPECT_EQ(SectionSettings::BiggestPlayLevel(), 13);
}

}  // namespace
}  // namespace puzzle_test
