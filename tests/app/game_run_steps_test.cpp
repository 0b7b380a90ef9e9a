// A run made a step at a time, as the browser makes it between animation frames: the services
// come in several steps before the first scene, and the run then is the one Start makes at once.
#include <gtest/gtest.h>

#include <string>

#include "app/data_folder.h"
#include "app/game_run.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "support/temp_folder.h"

namespace {

struct HeadlessRun {
  explicit HeadlessRun(const std::string& name) {
    options.headless = true;
    options.dataDir = (temp.path() / name).string();
  }
  test::TempFolder temp{"game_run_steps_test"};
  app::Options options;
  app::DataFolder data{options};
};

TEST(GameRunSteps, TheSceneComesLastAndTheRunIsTheSameAsOneStartedAtOnce) {
  HeadlessRun stepped("stepped");
  auto run =
      app::GameRun::Begin(stepped.options, stepped.data.paths(), {.assets = GAME_TEST_ASSET_DIR});
  ASSERT_TRUE(run);
  int steps = 0;
  bool audioBeforeScene = false;
  while (run->StartStep()) {
    ++steps;
    EXPECT_FALSE(run->started());
    EXPECT_EQ(run->world().objectCount(), 0u) << "the first scene before its step";
    audioBeforeScene = run->world().Service<engine::Audio>().device() != nullptr;
  }
  EXPECT_GE(steps, 3) << "the services in several steps";
  EXPECT_TRUE(audioBeforeScene);
  EXPECT_TRUE(run->started());
  EXPECT_FALSE(run->StartStep()) << "complete";

  // It plays: its first frame opens level 1 under the consent panel.
  const size_t objects = run->world().objectCount();
  {
    engine::ScopedLogCapture log;
    for (int frame = 1; frame <= 10; ++frame) run->runner().RunFrame(1 / 60.f, frame / 60.0);
    EXPECT_EQ(log->Count("SendEventLoadLevel LevelLoaded_01"), 1u);
    for (const auto& line : log->lines())
      EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  }
  run.reset();  // the preference store is the process's: one run at a time

  HeadlessRun atOnce("at_once");
  auto whole =
      app::GameRun::Start(atOnce.options, atOnce.data.paths(), {.assets = GAME_TEST_ASSET_DIR});
  ASSERT_TRUE(whole);
  EXPECT_TRUE(whole->started());
  EXPECT_GT(objects, 0u);
  EXPECT_EQ(whole->world().objectCount(), objects);
}

}  // namespace
