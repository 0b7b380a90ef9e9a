// World::SecondsUntilChange: when a world at rest may change again by itself (tweens on shown
// and hidden objects, routines by what they wait for, particles, scene changes, held pointers).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tweens.h"

using namespace engine;

namespace {

// Checks what a world reports about its next change when it is left alone: MayChange for right
// now, SecondsUntilChange for how long it can rest, infinite when nothing is pending. Building a
// scene is a change in itself, so frames are run before rest is expected. The tests then start
// tweens, routines, particles or input and look for the world to wake and to come to rest again.
constexpr float kStep = 1 / 60.f;

// Does nothing itself; it gives objects a component to be started and routines an owner to run on.
class Host : public Component {};

Routine WaitFor(float seconds) { co_await WaitSeconds{seconds}; }
Routine Forever() {
  for (;;) co_await NextFrame{};
}

class RestTest : public ::testing::Test {
 protected:
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Frame(kStep);
  }
  GameObject* Object(const char* name = "o") {
    GameObject* o = world.CreateObject(name);
    o->AddComponent<Host>();
    return o;
  }

  World world;
  // Initialised from world, so it has to stay declared below it.
  Tweens& tweens = world.Service<Tweens>();
};

TEST_F(RestTest, AQuietSceneRestsAfterTheFrameThatBuiltIt) {
  Object();
  EXPECT_TRUE(world.MayChange());  // before any frame
  world.Frame(kStep);
  EXPECT_TRUE(world.MayChange()) << "the frame built the scene and started its components";
  world.Frame(kStep);
  EXPECT_FALSE(world.MayChange());
  EXPECT_TRUE(std::isinf(world.SecondsUntilChange()));
}

TEST_F(RestTest, SceneChangesWakeTheWorld) {
  GameObject* o = Object();
  Run(2);
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The cases run in this order and build on each other: "shown" undoes "hidden", and "destroyed"
  // looks up the object that "created" made.
  const Case cases[] = {
      {"moved",
       [&] {
         o->transform().SetPosition({5, 0, 0});
       }},
      {"hidden", [&] { o->SetActive(false); }},
      {"shown", [&] { o->SetActive(true); }},
      {"created", [&] { world.CreateObject("new")->AddComponent<Host>(); }},
      {"destroyed", [&] { world.Destroy(world.Find("new")); }},
      {"kept awake", [&] { world.KeepAwake(); }},
  };
  for (const Case& c : cases) {
    // Update and EndFrame stand in for Frame here, so that the change falls in the middle of a
    // frame.
    world.Update(kStep);
    c.change();
    world.EndFrame();
    EXPECT_TRUE(world.MayChange()) << c.what;
    Run(2);
    EXPECT_FALSE(world.MayChange()) << "after " << c.what;
  }
}

TEST_F(RestTest, ATweenOnAShownObjectKeepsItAwakeUntilItEnds) {
  GameObject* o = Object();
  tweens.Move(o->transform(), {10, 0, 0}, 0.5f);
  Run(15);
  EXPECT_TRUE(world.MayChange());
  Run(30);
  EXPECT_FALSE(world.MayChange());
}

TEST_F(RestTest, TweensOnHiddenObjectsMatterOnlyThroughTheirCallbacks) {
  GameObject* hidden = Object("hidden");
  hidden->SetActive(false);
  tweens.Rotate(hidden->transform(), {0, 0, 90}, 0.5f).SetLoops(-1, LoopType::Yoyo);
  Run(3);
  EXPECT_FALSE(world.MayChange()) << "an endless tween on a hidden object changes nothing drawn";

  bool done = false;
  tweens.Move(hidden->transform(), {1, 0, 0}, 1.0f).OnComplete([&] { done = true; });
  // 31 frames are 0.517 s, which leaves 0.483 s of the move.
  Run(31);  // half of it played
  EXPECT_NEAR(world.SecondsUntilChange(), 0.48, 0.02) << "its end runs a callback";
  world.clock().timeScale = 0.5f;
  Run(1);
  // One frame at half speed used 0.008 s, so 0.475 s remain to be played and take 0.475 / 0.5 =
  // 0.95 s.
  EXPECT_NEAR(world.SecondsUntilChange(), 0.95, 0.02) << "in unscaled seconds";
  world.clock().timeScale = 1;

  hidden->SetActive(true);
  Run(1);
  EXPECT_TRUE(world.MayChange()) << "shown again, it moves what is drawn";
  Run(40);
  EXPECT_TRUE(done);
}

TEST_F(RestTest, RoutinesWakeItByWhatTheyWaitFor) {
  GameObject* o = Object();
  Run(2);
  Host& host = *o->GetComponent<Host>();
  host.StartRoutine(WaitFor(2));
  Run(2);
  // A timed wait leaves the world at rest but with a known end: two frames on, 1.967 s remain.
  EXPECT_FALSE(world.MayChange());
  EXPECT_NEAR(world.SecondsUntilChange(), 2 - 2 * kStep, 1e-3);

  RoutineHandle every = host.StartRoutine(Forever());
  Run(2);
  EXPECT_TRUE(world.MayChange()) << "a routine waiting for the next frame";
  world.StopRoutine(every);
  Run(1);
  EXPECT_GT(world.SecondsUntilChange(), 1);
}

TEST_F(RestTest, ParticlesKeepItAwakeWhileAlive) {
  GameObject* o = world.CreateObject("fx");
  auto* particles = o->AddComponent<ParticleSystem>();
  particles->playOnAwake = false;
  particles->startLifetime = FloatRange{0.5f};
  particles->rateOverTime = 0;
  particles->Stop(false, true);
  Run(3);
  EXPECT_FALSE(world.MayChange());
  particles->Play();
  particles->Emit(5);
  // Stops without clearing, so only living particles can keep the world awake: after 10 frames
  // they are 0.17 s old, after 50 their 0.5 s are over.
  particles->Stop(false);  // the five play out
  Run(10);
  EXPECT_TRUE(world.MayChange());
  Run(40);
  EXPECT_FALSE(world.MayChange());
}

TEST_F(RestTest, AHeldPointerKeepsItAwake) {
  Object();
  Run(2);
  world.input().BeginFrame();
  world.input().MouseDown({10, 10});
  EXPECT_TRUE(world.MayChange());
  world.input().BeginFrame();
  EXPECT_TRUE(world.MayChange()) << "held";
  world.input().MouseUp({10, 10});
  // The release is an event of its own frame, so rest is checked once the next one has begun.
  world.input().BeginFrame();
  EXPECT_FALSE(world.MayChange());
}

}  // namespace
