// Routines: one step per frame, scaled waits, the end of the frame, and their hosts' lifetimes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

// Drives coroutine routines through a real World, frame by frame, and compares a text trace with
// the exact steps expected. A test starts a routine on a Host, which runs it to its first wait
// inside StartRoutine, then advances the world in fixed steps of 1/60 s while resumed routines
// append their marks to the trace. The tests pin down when the different waits resume and how
// stopping, deactivating or destroying the host ends what it started. Routines hold raw pointers
// to the trace and the world, so both must stay alive while a routine can still resume.
constexpr float kStep = 1 / 60.f;

class Host : public Component {};

// Each routine writes "name@frame" at each of its steps, so a test reads when it ran.
using Trace = std::vector<std::string>;

// The frame count is still 0 before the first frame, so a mark ending in @0 was written inside
// StartRoutine itself.
void Mark(Trace* trace, const World* world, const std::string& what) {
  trace->push_back(what + "@" + std::to_string(world->clock().frameCount));
}

// Marks before each wait, so n steps need n resumptions: with steps = 1 it writes step at the
// start and done one frame later.
Routine Frames(Trace* trace, const World* world, int steps) {
  for (int i = 0; i < steps; ++i) {
    Mark(trace, world, "step");
    co_await NextFrame{};
  }
  Mark(trace, world, "done");
}

Routine Seconds(Trace* trace, const World* world, float seconds) {
  co_await WaitSeconds{seconds};
  Mark(trace, world, "woke");
}

// Waits before it marks, so starting it writes nothing.
Routine EndsOfFrames(Trace* trace, const World* world, int count) {
  for (int i = 0; i < count; ++i) {
    co_await WaitEndOfFrame{};
    Mark(trace, world, "end");
  }
}

class RoutineTest : public ::testing::Test {
 protected:
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Frame(kStep);
  }
  Host* NewHost(const char* name = "host") {
    return world.CreateObject(name)->AddComponent<Host>();
  }

  World world;
  Trace trace;
};

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceThenOneStepPerFrame) {
  NewHost()->StartRoutine(Frames(&trace, &world, 3));
  EXPECT_EQ(trace, (Trace{"step@0"}));
  Run(4);
  EXPECT_EQ(trace, (Trace{"step@0", "step@1", "step@2", "done@3"}));
  EXPECT_EQ(world.routineCount(), 0u);
}

// Frame 1 must run Update, then the routine, then LateUpdate. The routine waits just once, so its
// resumption writes done@1 between the two callbacks.
TEST_F(RoutineTest, StepsAfterEveryUpdateAndBeforeLateUpdate) {
  struct Probe : Component {
    Trace* trace = nullptr;
    void Update() override { Mark(trace, &world(), "update"); }
    void LateUpdate() override { Mark(trace, &world(), "late"); }
  };
  auto* probe = world.CreateObject("probe")->AddComponent<Probe>();
  probe->trace = &trace;
  probe->StartRoutine(Frames(&trace, &world, 1));
  Run(1);
  EXPECT_EQ(trace, (Trace{"step@0", "update@1", "done@1", "late@1"}));
}

// StartRoutine runs the routine to its first wait during the Update of frame 1, before that frame
// resumes routines. The new routine must be passed over there, or done@1 would follow step@1 in
// the same frame.
TEST_F(RoutineTest, StartedDuringUpdateFirstResumesNextFrame) {
  struct Starter : Component {
    Trace* trace = nullptr;
    bool started = false;
    void Update() override {
      if (started) return;
      started = true;
      StartRoutine(Frames(trace, &world(), 1));
    }
  };
  auto* s = world.CreateObject("s")->AddComponent<Starter>();
  s->trace = &trace;
  Run(1);
  EXPECT_EQ(trace, (Trace{"step@1"}));
  Run(1);
  EXPECT_EQ(trace, (Trace{"step@1", "done@2"}));
}

// The inner routine runs to its first wait inside StartRoutine, while this one is still in the
// middle of its own step. The closing wait keeps this routine alive for one more frame, so both
// are pending together.
Routine Spawner(Trace* trace, World* world, Host* host) {
  co_await NextFrame{};
  Mark(trace, world, "spawn");
  host->StartRoutine(Frames(trace, world, 1));
  co_await NextFrame{};
}

TEST_F(RoutineTest, StartedByAnotherRoutineFirstResumesNextFrame) {
  Host* host = NewHost();
  host->StartRoutine(Spawner(&trace, &world, host));
  Run(2);
  EXPECT_EQ(trace, (Trace{"spawn@1", "step@1", "done@2"}));
}

TEST_F(RoutineTest, WaitsInScaledTime) {
  struct Case {
    float timeScale;
    float seconds;
    // The wait divided by the scaled step: 0.5 s at scale 0.5 advances 1/120 s a frame and takes
    // 60 frames. A wait of 0 s still suspends until frame 1.
    long wakeFrame;  // at 60 frames per second
  };
  for (Case c : {Case{1, 0.5f, 30}, Case{0.5f, 0.5f, 60}, Case{2, 0.5f, 15}, Case{1, 0, 1}}) {
    World w;
    Trace t;
    w.clock().timeScale = c.timeScale;
    w.CreateObject("h")->AddComponent<Host>()->StartRoutine(Seconds(&t, &w, c.seconds));
    // The limit of 100 frames ends the loop if the routine never wakes; the longest case needs 60.
    for (int i = 0; i < 100 && t.empty(); ++i) w.Frame(kStep);
    EXPECT_EQ(t, (Trace{"woke@" + std::to_string(c.wakeFrame)}))
        << c.seconds << " s at time scale " << c.timeScale;
  }
}

TEST_F(RoutineTest, TimeScaleZeroHoldsAWait) {
  NewHost()->StartRoutine(Seconds(&trace, &world, 0.1f));
  world.clock().timeScale = 0;
  Run(120);
  EXPECT_TRUE(trace.empty());
  world.clock().timeScale = 1;
  // Frames are counted even while time stands still: 120 held frames, then 6 of 1/60 s make up the
  // 0.1 s, hence frame 126.
  Run(6);
  EXPECT_EQ(trace, (Trace{"woke@126"}));
}

TEST_F(RoutineTest, WaitForTheEndOfFrameResumesAfterTheFrameOncePerFrame) {
  NewHost()->StartRoutine(EndsOfFrames(&trace, &world, 3));
  // Update and EndFrame are called apart here to look at the trace between them.
  world.Update(kStep);
  EXPECT_TRUE(trace.empty());  // not before the frame is drawn
  world.EndFrame();
  EXPECT_EQ(trace, (Trace{"end@1"}));
  Run(3);
  EXPECT_EQ(trace, (Trace{"end@1", "end@2", "end@3"}));
}

Routine UntilFlag(Trace* trace, const World* world, const bool* flag) {
  // The lambda captures the pointer, not the value, so each check sees what the test has since
  // written to the flag.
  co_await WaitUntil{[flag] { return *flag; }};
  Mark(trace, world, "flag");
}

TEST_F(RoutineTest, WaitUntilResumesOnTheFirstFrameThePredicateHolds) {
  bool flag = false;
  NewHost()->StartRoutine(UntilFlag(&trace, &world, &flag));
  Run(5);
  EXPECT_TRUE(trace.empty());
  flag = true;
  Run(1);
  EXPECT_EQ(trace, (Trace{"flag@6"}));

  bool already = true;
  NewHost()->StartRoutine(UntilFlag(&trace, &world, &already));  // no wait at all
  EXPECT_EQ(trace, (Trace{"flag@6", "flag@6"}));
}

TEST_F(RoutineTest, DeactivatingTheHostDropsItsRoutinesForGood) {
  struct Case {
    const char* how;
    void (*deactivate)(GameObject& parent, Host& host);
  };
  const Case cases[] = {
      {"object", [](GameObject&, Host& h) { h.gameObject().SetActive(false); }},
      {"parent", [](GameObject& p, Host&) { p.SetActive(false); }},
      {"disabled, then object",
       [](GameObject&, Host& h) {
         // The component is already disabled when its object goes inactive, so dropping the
         // routines must not depend on the host being enabled.
         h.SetEnabled(false);
         h.gameObject().SetActive(false);
       }},
  };
  for (const Case& c : cases) {
    World w;
    Trace t;
    GameObject* parent = w.CreateObject("parent");
    Host* host = w.CreateObject("host", &parent->transform())->AddComponent<Host>();
    host->StartRoutine(Frames(&t, &w, 10));
    host->StartRoutine(Seconds(&t, &w, 0.1f));
    w.Frame(kStep);
    c.deactivate(*parent, *host);
    EXPECT_EQ(w.routineCount(), 0u) << c.how;
    for (int i = 0; i < 3; ++i) w.Frame(kStep);
    parent->SetActive(true);
    host->gameObject().SetActive(true);
    host->SetEnabled(true);
    // Twenty frames go well past the tenth step and the 0.1 s wait, so a routine that had only
    // been paused would show up in the trace.
    for (int i = 0; i < 20; ++i) w.Frame(kStep);
    EXPECT_EQ(t, (Trace{"step@0", "step@1"})) << c.how;
  }
}

TEST_F(RoutineTest, DisablingTheHostKeepsItsRoutines) {
  Host* host = NewHost();
  host->StartRoutine(Frames(&trace, &world, 2));
  host->SetEnabled(false);
  Run(3);
  EXPECT_EQ(trace, (Trace{"step@0", "step@1", "done@2"}));
}

TEST_F(RoutineTest, DestroyingTheHostDropsItsRoutines) {
  for (bool immediate : {false, true}) {
    World w;
    Trace t;
    GameObject* parent = w.CreateObject("parent");
    Host* host = w.CreateObject("host", &parent->transform())->AddComponent<Host>();
    host->StartRoutine(Frames(&t, &w, 10));
    host->StartRoutine(EndsOfFrames(&t, &w, 10));
    // Leaves frame 1 open: Frames has made its second step, while EndsOfFrames is due in the
    // EndFrame that follows the destruction.
    w.Update(kStep);
    if (immediate)
      w.DestroyImmediate(parent);
    else
      w.Destroy(parent);
    w.EndFrame();  // the end-of-frame wait of this frame is not resumed either
    for (int i = 0; i < 5; ++i) w.Frame(kStep);
    EXPECT_EQ(t, (Trace{"step@0", "step@1"}))
        << (immediate ? "at once" : "at the end of the frame");
    EXPECT_EQ(w.routineCount(), 0u);
  }
}

TEST_F(RoutineTest, DestroyingTheHostComponentDropsItsRoutines) {
  Host* host = NewHost();
  Host* sibling = host->gameObject().AddComponent<Host>();
  host->StartRoutine(Frames(&trace, &world, 10));
  // 0.05 s is three frames, so the sibling on the same object still wakes at frame 3, after the
  // other host is gone.
  sibling->StartRoutine(Seconds(&trace, &world, 0.05f));
  Run(1);
  world.Destroy(host);
  Run(5);
  EXPECT_EQ(trace, (Trace{"step@0", "step@1", "woke@3"}));
}

// Takes a pointer to the handle because the handle exists only once StartRoutine has returned; it
// is read after the first wait, when the test has filled it in.
Routine StopsItself(Trace* trace, World* world, Host* host, const RoutineHandle* self, bool all) {
  co_await NextFrame{};
  Mark(trace, world, "before");
  if (all)
    host->StopAllRoutines();
  else
    host->StopRoutine(*self);
  // A running coroutine can be destroyed only once it is suspended, so the stop takes effect at
  // this wait and "after" is never written.
  co_await NextFrame{};
  Mark(trace, world, "after");
}

TEST_F(RoutineTest, ARoutineCanStopItself) {
  for (bool all : {false, true}) {
    World w;
    Trace t;
    Host* host = w.CreateObject("h")->AddComponent<Host>();
    RoutineHandle self;
    self = host->StartRoutine(StopsItself(&t, &w, host, &self, all));
    ASSERT_TRUE(self);
    for (int i = 0; i < 5; ++i) w.Frame(kStep);
    EXPECT_EQ(t, (Trace{"before@1"}));
    EXPECT_EQ(w.routineCount(), 0u);
  }
}

Routine DestroysItsHost(Trace* trace, World* world, Host* host) {
  co_await NextFrame{};
  world->Destroy(&host->gameObject());
  // Written after the Destroy call to show that the current step still runs to its end.
  Mark(trace, world, "destroyed");
  co_await NextFrame{};
  Mark(trace, world, "after");
}

TEST_F(RoutineTest, ARoutineThatDestroysItsHostEndsAtItsNextWait) {
  Host* host = NewHost();
  host->StartRoutine(DestroysItsHost(&trace, &world, host));
  Run(4);
  EXPECT_EQ(trace, (Trace{"destroyed@1"}));
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(RoutineTest, StoppingOneRoutineLeavesTheOthers) {
  Host* host = NewHost();
  RoutineHandle first = host->StartRoutine(Frames(&trace, &world, 5));
  host->StartRoutine(Seconds(&trace, &world, 0.05f));
  // step@0 is already in the trace, since starting the routine wrote it; stopping prevents only
  // the later steps.
  host->StopRoutine(first);
  host->StopRoutine(first);  // twice is harmless
  Run(5);
  EXPECT_EQ(trace, (Trace{"step@0", "woke@3"}));
}

TEST_F(RoutineTest, AnInactiveHostRefusesANewRoutine) {
  ScopedLogCapture log;
  Host* host = NewHost();
  host->gameObject().SetActive(false);
  RoutineHandle h = host->StartRoutine(Frames(&trace, &world, 1));
  EXPECT_FALSE(h);
  // No step@0 either: the body must not run even to its first wait when the host refuses the
  // routine.
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(log->Contains("Routine could not be started"));
}

}  // namespace
