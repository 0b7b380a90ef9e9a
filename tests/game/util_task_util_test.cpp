// TaskUtil: delayed actions hosted by a component, and rounding ties to even.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/util/task_util.h"

namespace {

using game::TaskUtil;

// Checks that a delayed action runs as a routine of its host component: the world's frames drive
// it, the clock's time scale stretches it, and losing the host ends it. Time moves in fixed steps
// of 1/60 s, so each delay can be checked to the frame. The rounding test at the end is a plain
// table and needs no world.
class Host : public engine::Component {};

class DelayTest : public ::testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1 / 60.f);
  }
  engine::World world;
  // Must stay declared after world, which its initializer uses.
  Host* host = world.CreateObject("host")->AddComponent<Host>();
};

TEST_F(DelayTest, RunsTheActionOnceAfterItsTimeOfGameTime) {
  int runs = 0;
  EXPECT_TRUE(TaskUtil::Delay(
      host, [&] { ++runs; }, 0.5f));
  Frames(29);
  EXPECT_EQ(runs, 0);
  Frames(1);
  EXPECT_EQ(runs, 1);
  Frames(60);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(world.routineCount(), 0u);
}

// At half scale a frame adds 1/120 s, so 0.5 s takes 60 frames instead of 30.
TEST_F(DelayTest, FollowsTheTimeScale) {
  world.clock().timeScale = 0.5f;
  bool ran = false;
  TaskUtil::Delay(
      host, [&] { ran = true; }, 0.5f);
  Frames(59);
  EXPECT_FALSE(ran);
  Frames(1);
  EXPECT_TRUE(ran);
}

TEST_F(DelayTest, AnEmptyActionJustWaits) {
  EXPECT_TRUE(TaskUtil::Delay(host, nullptr, 0.25f));
  EXPECT_EQ(world.routineCount(), 1u);
  Frames(15);
  EXPECT_EQ(world.routineCount(), 0u);
}

// Deactivating the host cancels the action and does not just pause it: 60 more frames after
// reactivation still run nothing.
TEST_F(DelayTest, TheActionIsDroppedWithItsHost) {
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
    Host* h = world.CreateObject("h")->AddComponent<Host>();
    bool ran = false;
    TaskUtil::Delay(
        h, [&] { ran = true; }, 0.5f);
    Frames(10);
    if (destroy)
      world.Destroy(&h->gameObject());
    else
      h->gameObject().SetActive(false);
    Frames(60);
    if (!destroy) h->gameObject().SetActive(true);
    Frames(60);
    EXPECT_FALSE(ran);
  }
}

// The refused calls are not kept for later. With a delay of 0, a kept action would show within the
// two frames after the host is active again.
TEST_F(DelayTest, AnInactiveOrMissingHostRunsNothing) {
  host->gameObject().SetActive(false);
  bool ran = false;
  EXPECT_FALSE(TaskUtil::Delay(
      host, [&] { ran = true; }, 0));
  EXPECT_FALSE(TaskUtil::Delay(
      nullptr, [&] { ran = true; }, 0));
  host->gameObject().SetActive(true);
  Frames(2);
  EXPECT_FALSE(ran);
}

struct RoundCase {
  float value;
  int digits;
  float expected;
};

// A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Negative digits round left of the
// point, so 45 to -1 digits is a tie between 40 and 50 and gives 40.
TEST(TaskUtilRound, RoundsTiesToEven) {
  for (RoundCase c :
       {RoundCase{2.5f, 0, 2}, {3.5f, 0, 4},        {-2.5f, 0, -2},        {-3.5f, 0, -4},
        {0.125f, 2, 0.12f},    {0.5625f, 2, 0.56f}, {0.375f, 2, 0.38f},    {2.4f, 0, 2},
        {2.6f, 0, 3},          {-2.4f, 0, -2},      {-2.6f, 0, -3},        {0, 0, 0},
        {0.46f, 2, 0.46f},     {0.75f, 2, 0.75f},   {1.0f / 3, 3, 0.333f}, {-0.5f, 0, 0},
        {0.5f, 0, 0},          {1.5f, 0, 2},        {12345.5f, 0, 12346},  {45, -1, 40}}) {
    SCOPED_TRACE(std::to_string(c.value) + " to " + std::to_string(c.digits));
    EXPECT_FLOAT_EQ(TaskUtil::Round(c.value, c.digits), c.expected);
  }
  // 9:16 rounds to exactly the float 0.56 that the screen-shape rule compares with.
  EXPECT_EQ(TaskUtil::Round(720.0f / 1280.0f, 2), 0.56f);
}

}  // namespace
