// Scale tween presets made by templates: paused at load, played by id as often as asked, and a
// misspelt ease or a missing id is a fault.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tween_components.h"
#include "engine/tween/tweens.h"
#include "support/temp_folder.h"

using namespace engine;

namespace {

class TweenPresetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The asset root and the component types must be in place before the first Build, which looks
    // up both a file and a type name.
    world.Service<Assets>().SetRoot(folder.path());
    RegisterTweenComponents(templates.registry());
  }
  GameObject* Build(const std::string& preset) {
    std::string path = "button" + std::to_string(built++);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Instantiate reads the file. The counter gives each call a file of its own.
    std::ofstream(folder.path() / (path + ".json"))
        << R"({"format": 1, "root": {"name": "Button", "transform": {"scale": 0},
              "components": [)"
        << preset << "]}}";
    return templates.Instantiate(path, nullptr);
  }
  void Seconds(float s) {
    // Adding 0.5 rounds to the nearest frame, so 0.15 s is 9 frames even if the float product
    // falls just below 9.
    for (int i = 0; i < int(s * 60 + 0.5f); ++i) world.Frame(1.0f / 60);
  }

  // Members are built in this order and destroyed in reverse: the folder outlives the world that
  // reads from it, and templates needs the world to exist first.
  test::TempFolder folder{"tween_preset"};
  World world;
  Templates& templates = world.Service<Templates>();
  int built = 0;
};

TEST_F(TweenPresetTest, APresetWaitsPausedAndPlaysByIdAgainAndAgain) {
  GameObject* button = Build(
      R"({"type": "ScaleTweenPreset", "id": "Out", "from": [0, 0, 0], "to": [1, 1, 1],
          "duration": 0.3, "delay": 0.1, "ease": "OutBack"})");
  ASSERT_NE(button, nullptr);
  Transform& t = button->transform();
  // Longer than delay and duration together (0.4 s), so a tween that was not paused would have
  // reached 1 by now.
  Seconds(1);
  EXPECT_EQ(t.localScale().x, 0) << "paused until played";
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(world.Service<Tweens>().RestartById(&t, "Out"), 1);
    // Nine frames: six of delay, then three of 18, where OutBack gives about 0.62. In the second
    // round the scale was 1 before, so a value below 0.9 also proves the rewind.
    Seconds(0.15f);  // its delay, then a sixth of the way from its start value
    EXPECT_LT(t.localScale().x, 0.9f) << "round " << round;
    EXPECT_GT(t.localScale().x, 0) << "round " << round;
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(t.localScale().y, 1) << "round " << round;
  }
}

TEST_F(TweenPresetTest, ATurnStartsAtLoadAndLoops) {
  GameObject* rays = Build(
      R"({"type": "LocalRotateTween", "to": [0, 0, -360], "duration": 4, "ease": "Linear",
          "loops": -1})");
  ASSERT_NE(rays, nullptr);
  auto turned = [&] {  // degrees turned clockwise, 0..360
    // The angle may read as -90 or as 270. Both come out as 90: 360 + 90 = 450 wraps to 90, and
    // 360 - 270 is 90 already.
    return std::fmod(360 - std::fmod(rays->transform().localEulerAngles().z, 360.0f), 360.0f);
  };
  Seconds(1);
  EXPECT_NEAR(turned(), 90, 0.5f);
  Seconds(4);
  EXPECT_NEAR(turned(), 90, 0.5f) << "a whole turn later";
}

TEST_F(TweenPresetTest, FaultsNameTheField) {
  for (auto [preset, fault] : {
           std::pair{R"({"type": "ScaleTweenPreset", "id": "Out", "ease": "OutBak"})",
                     "unknown ease \"OutBak\""},
           std::pair{R"({"type": "ScaleTweenPreset", "duration": 1})",
                     "field \"id\" must name the tween"},
           std::pair{R"({"type": "ScaleTweenPreset", "id": "In", "duration": -1})",
                     "field \"duration\" must not be negative"},
           std::pair{R"({"type": "LocalRotateTween", "loopType": "PingPong"})",
                     "unknown loopType \"PingPong\""},
           std::pair{R"({"type": "LocalRotateTween", "loop": 2})", "unknown field \"loop\""},
       }) {
    ScopedLogCapture log;
    EXPECT_EQ(Build(preset), nullptr) << preset;
    ASSERT_EQ(log->lines().size(), 1u);
    EXPECT_NE(log->lines()[0].text.find(fault), std::string::npos) << log->lines()[0].text;
  }
}

}  // namespace
