// Tweens: eases, loops, rotation, callbacks, killing, dead targets, preset restarts and paths.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

using namespace engine;

namespace {

// Sixty frames make a second, so the frame counts below are durations times 60: Run(30) is half a
// second.
constexpr float kStep = 1 / 60.f;

// A component with an alpha and a colour, as the UI widgets have them.
class Swatch : public Component {
 public:
  float alpha() const { return color_.a; }
  // Stores the value without clamping, so an alpha outside 0 to 1 coming from a tween would stay
  // visible to the test.
  void SetAlpha(float a) { color_.a = a; }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }

 private:
  // Starts with alpha 0, which leaves a fade to 1 the whole way to go.
  Color color_{1, 1, 1, 0};
};

class TweenTest : public ::testing::Test {
 protected:
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Frame(kStep);
  }
  Transform& NewTransform(const char* name = "t") { return world.CreateObject(name)->transform(); }

  World world;
  // Bound to a service of the world above, so it has to be declared after it.
  Tweens& tweens = world.Service<Tweens>();
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// --- eases ---

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

TEST(EaseTest, KnownPoints) {
  // Halfway tells the in and out forms apart. The in-out forms meet 0.5 there whatever their
  // shape, so they are mostly checked at a quarter and three quarters: InOutQuad at 0.75 is 1 - 2
  // * 0.25 * 0.25 = 0.875.
  const EaseCase cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      // Back eases with overshoot 1.70158 (2.5949095 in the in-out form).
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InOutBack, 0.75f, 1.0996818f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutElastic, 0.5f, 1.015625f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease);
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number and needs OutBounce to be its last value. An ease added after it
  // would not be covered.
  for (int e = 0; e <= static_cast<int>(Ease::OutBounce); ++e) {
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0), 0, 1e-6f) << "ease " << e;
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1), 1, 1e-6f) << "ease " << e;
  }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  Transform& t = NewTransform();
  tweens.LocalMove(t, {10, 0, 0}, 1);
  Run(30);
  // OutQuad halfway is 1 - 0.5 * 0.5 = 0.75, and 0.75 of 10 is 7.5. Linear would give 5.
  EXPECT_NEAR(t.localPosition().x, 7.5f, 1e-3f);
}

TEST_F(TweenTest, CustomCurveEases) {
  Transform& t = NewTransform();
  tweens.Scale(t, 2, 1).SetEase([](float p) { return p * p * p; });
  Run(30);
  // The curve maps progress 0.5 to 0.125, which is then applied to the way from scale 1 to 2.
  EXPECT_NEAR(t.localScale().x, 1 + 0.125f, 1e-3f);
}

// --- timing ---

TEST_F(TweenTest, CompletesAfterItsDurationInTheSameFrameAsAWaitOfTheSameLength) {
  // A tween made during an update and a routine started there wait the same 27 frames.
  struct Starter : Component {
    // Stays -1 if the callback or the routine never gets there, which no real frame count matches.
    int completedAt = -1, wokeAt = -1;
    void Start() override {
      world().Service<Tweens>().Scale(transform(), 2, 0.45f).OnComplete([this] {
        completedAt = static_cast<int>(world().clock().frameCount);
      });
      // Started in the same Start call as the tween, so both waits begin in the same frame and can
      // be compared directly.
      StartRoutine(Wait());
    }
    Routine Wait() {
      co_await WaitSeconds{0.45f};
      wokeAt = static_cast<int>(world().clock().frameCount);
    }
  };
  auto* s = world.CreateObject("s")->AddComponent<Starter>();
  Run(40);
  // Start runs in frame 1, and 0.45 s is 27 frames, so both must end in frame 28. If one counted
  // its first frame differently, code mixing tweens and waits would drift apart by a frame.
  EXPECT_EQ(s->completedAt, 1 + 27);
  EXPECT_EQ(s->wokeAt, s->completedAt);
  ExpectNear(s->transform().localScale(), {2, 2, 2});
}

TEST_F(TweenTest, DelayHoldsTheStartValueUntilItEnds) {
  Transform& t = NewTransform();
  tweens.LocalMove(t, {1, 0, 0}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
  t.SetLocalPosition({-1, 0, 0});  // read when the delay is over, not when made
  Run(30);
  EXPECT_NEAR(t.localPosition().x, -1, 1e-5f);
  // Half of the 30 moving frames, from -1 to 1, gives 0. Had the start been read when the tween
  // was made, the way would run from 0 and this would be 0.5.
  Run(15);
  EXPECT_NEAR(t.localPosition().x, 0, 1e-3f);
  Run(15);
  EXPECT_FLOAT_EQ(t.localPosition().x, 1);
}

TEST_F(TweenTest, IgnoreTimeScaleUsesUnscaledTime) {
  Transform& scaled = NewTransform("scaled");
  Transform& unscaled = NewTransform("unscaled");
  tweens.Scale(scaled, 0, 1).SetEase(Ease::Linear);
  tweens.Scale(unscaled, 0, 1).SetEase(Ease::Linear).SetIgnoreTimeScale(true);
  // Stops scaled time altogether, so the first tween keeps its scale of 1 while the other gets
  // halfway to 0.
  world.clock().timeScale = 0;
  Run(30);
  EXPECT_FLOAT_EQ(scaled.localScale().x, 1);
  EXPECT_NEAR(unscaled.localScale().x, 0.5f, 1e-3f);
}

TEST_F(TweenTest, ValueTweenHandsEveryStepToItsSetter) {
  std::vector<float> seen;
  tweens.Value(10, 20, 0.1f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
  Run(10);
  // A tween of 0.1 s makes six calls, one per frame. The start value 10 is not handed over on its
  // own, and the four spare frames after the end add no calls.
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_NEAR(seen[2], 15, 1e-3f);
  EXPECT_FLOAT_EQ(seen.back(), 20);
}

TEST_F(TweenTest, FadeAndTintReachTheirTargetsAndAlphaStaysInRange) {
  auto* swatch = world.CreateObject("s")->AddComponent<Swatch>();
  float lowest = 1;
  // Recorded after each step, because the end value alone would not show a dip on the way.
  tweens.Fade(*swatch, 1, 0.5f).SetEase(Ease::InBack).OnUpdate([&] {
    lowest = std::min(lowest, swatch->alpha());
  });
  Run(30);
  EXPECT_FLOAT_EQ(swatch->alpha(), 1);
  EXPECT_GE(lowest, 0);  // InBack dips below the start, which an alpha cannot
  // A tint covers the alpha as well, so the 1 left by the fade goes back to 0.
  tweens.Tint(*swatch, Color{0, 0.5f, 1, 0}, 0.5f);
  Run(30);
  EXPECT_EQ(swatch->color(), (Color{0, 0.5f, 1, 0}));
}

TEST_F(TweenTest, FromOfTheWrongTypeIsRefusedWithALogLine) {
  ScopedLogCapture log;
  Transform& t = NewTransform();
  tweens.Scale(t, 2, 0.1f).From(5.0f);  // a scale is a Vec3
  // The bad start value is dropped but the tween itself still runs, from the current scale to 2.
  Run(10);
  EXPECT_TRUE(log->Contains("Tween start value ignored"));
  ExpectNear(t.localScale(), {2, 2, 2});
}

// --- loops ---

TEST_F(TweenTest, RestartLoopsRunFromTheStartEachTime) {
  Transform& t = NewTransform();
  int steps = 0, completions = 0;
  tweens.LocalMove(t, {1, 0, 0}, 0.5f)
      .SetEase(Ease::Linear)
      .SetLoops(3, LoopType::Restart)
      .OnStepComplete([&] { ++steps; })
      .OnComplete([&] { ++completions; });
  // Frame 45 is halfway through the second loop, so x is back at 0.5 and one step has been
  // completed.
  Run(45);  // 1.5 loops
  EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-3f);
  EXPECT_EQ(steps, 1);
  Run(45);
  EXPECT_FLOAT_EQ(t.localPosition().x, 1);
  // The last loop counts as a step too, while completion comes once for the whole tween.
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(completions, 1);
  // A finished tween is removed unless SetAutoKill(false) was asked for.
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, YoyoLoopsRunBackAndEndWhereTheLastLoopEnds) {
  struct Case {
    int loops;
    float end;
  };
  for (Case c : {Case{2, 0}, Case{3, 1}}) {
    Transform& t = NewTransform();
    // The callback refers to this vector, which dies at the end of the pass. The Run below
    // outlasts the tween, so no call can come later.
    std::vector<float> xs;
    tweens.LocalMove(t, {1, 0, 0}, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, LoopType::Yoyo)
        .OnUpdate([&] { xs.push_back(t.localPosition().x); });
    Run(30 * c.loops + 5);
    // One update per frame for 30 frames a loop. The five spare frames must add none.
    ASSERT_EQ(xs.size(), 30u * c.loops);
    EXPECT_NEAR(xs[14], 0.5f, 1e-3f);  // halfway out
    EXPECT_NEAR(xs[29], 1, 1e-3f);     // out
    EXPECT_NEAR(xs[44], 0.5f, 1e-3f);  // halfway back
    // Odd loops run out and even ones run back, so two loops end at the start value and three at
    // the target.
    EXPECT_FLOAT_EQ(t.localPosition().x, c.end) << c.loops << " loops";
  }
}

TEST_F(TweenTest, YoyoPlaysTheEaseBackwards) {
  Transform& t = NewTransform();
  tweens.LocalMove(t, {1, 0, 0}, 1).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  Run(60 + 15);  // a quarter into the way back: InQuad at 0.75
  // The way back retraces the way out: 0.75 * 0.75 = 0.5625. Easing the return as a movement of
  // its own would give 1 - 0.25 * 0.25 = 0.9375.
  EXPECT_NEAR(t.localPosition().x, 0.5625f, 1e-3f);
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
  Transform& t = NewTransform();
  bool completed = false;
  TweenHandle h =
      tweens.Scale(t, 2, 0.1f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
  // A hundred loops of six frames each.
  Run(600);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(h.IsPlaying());
  EXPECT_TRUE(tweens.IsTweening(&t));
}

// --- rotation ---

TEST_F(TweenTest, RotationTakesTheShortestWayThroughZero) {
  Transform& t = NewTransform();
  // From 350 to 10 the short way is 20 degrees up through 360, not 340 down.
  t.SetEulerAngles({0, 0, 350});
  std::vector<float> zs;
  tweens.Rotate(t, {0, 0, 10}, 0.5f).SetEase(Ease::Linear).OnUpdate([&] {
    zs.push_back(t.eulerAngles().z);
  });
  Run(40);
  ASSERT_EQ(zs.size(), 30u);
  for (float z : zs) {
    // Angles may read as 355 or -5, so they are wrapped before the check. A turn the long way
    // round would leave the band from -10 to 10.
    float wrapped = std::remainder(z, 360.0f);  // in (-180, 180]
    EXPECT_GE(wrapped, -10.001f);
    EXPECT_LE(wrapped, 10.001f);
  }
  EXPECT_NEAR(std::remainder(zs[14], 360.0f), 0, 1e-3f);
  EXPECT_FLOAT_EQ(t.eulerAngles().z, 10);  // reads as asked, not 370
}

TEST_F(TweenTest, RotationModes) {
  struct Case {
    float from, to;
    RotateMode mode;
    float halfway;
  };
  // Fast takes the shortest way: 0 to 270 is 90 degrees backwards, so halfway is -45.
  // FastBeyond360 takes the numbers as they are, giving 135 for the same pair and a full two turns
  // for 720.
  const Case cases[] = {
      {10, 350, RotateMode::Fast, 0},           {-5, 5, RotateMode::Fast, 0},
      {0, 270, RotateMode::Fast, -45},          {0, 720, RotateMode::FastBeyond360, 360},
      {0, 270, RotateMode::FastBeyond360, 135},
  };
  for (const Case& c : cases) {
    Transform& t = NewTransform();
    t.SetLocalEulerAngles({0, 0, c.from});
    tweens.LocalRotate(t, {0, 0, c.to}, 1, c.mode).SetEase(Ease::Linear);
    Run(30);
    EXPECT_NEAR(t.localEulerAngles().z, c.halfway, 1e-2f) << c.from << " to " << c.to;
    Run(30);
    // The angle ends as the number asked for, even where Fast came from the other side: 270, not
    // -90.
    EXPECT_FLOAT_EQ(t.localEulerAngles().z, c.to);
  }
}

// --- callbacks ---

TEST_F(TweenTest, CallbacksRunInOrderAndTweensCompleteInTheOrderTheyWereMade) {
  std::vector<std::string> calls;
  Transform& a = NewTransform("a");
  Transform& b = NewTransform("b");
  // The tween on b is made first although object a is older, so the order seen below can come from
  // the tweens alone.
  tweens.Scale(b, 2, 0.25f)
      .OnUpdate([&] { calls.push_back("b.update"); })
      .OnStepComplete([&] { calls.push_back("b.step"); })
      .OnComplete([&] { calls.push_back("b.complete"); });
  tweens.Scale(a, 2, 0.25f).OnComplete([&] { calls.push_back("a.complete"); });
  // 0.25 s is 15 frames. Stopping one short and clearing the list leaves just the calls of the
  // last frame.
  Run(14);
  calls.clear();
  Run(1);
  // Each tween finishes its own calls before the next one is advanced, so the calls of b and a do
  // not interleave.
  EXPECT_EQ(calls, (std::vector<std::string>{"b.update", "b.step", "b.complete", "a.complete"}));
}

TEST_F(TweenTest, ChainFromOnCompleteStartsNextFrameAndLosesNoTime) {
  // A marker's pulse: out over 0.25 s, then back over 0.25 s.
  Transform& t = NewTransform();
  int doneAt = -1;
  tweens.Scale(t, {1.5f, 1.5f, 0}, 0.25f).OnComplete([&] {
    // Made while the tweens are being advanced, so adding one from a callback must not upset that
    // pass.
    tweens.Scale(t, {1, 1, 1}, 0.25f).OnComplete([&] {
      doneAt = static_cast<int>(world.clock().frameCount);
    });
  });
  Run(15);
  // The second tween exists by now but has not moved anything, so the end value of the first is
  // there for a whole frame.
  ExpectNear(t.localScale(), {1.5f, 1.5f, 0});
  Run(30);
  // Two times 15 frames. A chain that lost a frame at the join would end at 31.
  EXPECT_EQ(doneAt, 30);
  ExpectNear(t.localScale(), {1, 1, 1});
}

TEST_F(TweenTest, ACallbackMayKillOrRestartItsOwnTween) {
  Transform& t = NewTransform();
  int restarts = 0;
  // Keeping the tween after completion is what makes the reference usable in the callback and
  // after the run.
  Tween& looping = tweens.Scale(t, 2, 0.1f).SetAutoKill(false).SetEase(Ease::Linear);
  looping.OnComplete([&] {
    // The first two completions restart it and the third lets it rest, 18 frames in all, well
    // within the run.
    if (++restarts < 3) looping.Restart();
  });
  Run(60);
  EXPECT_EQ(restarts, 3);
  EXPECT_TRUE(looping.isComplete());

  int updates = 0;
  Tween& once = tweens.Scale(t, 1, 1);
  once.OnUpdate([&] {
    ++updates;
    // Killed from inside its own update, the tween must end with that call: no further update may
    // follow in the nine frames left.
    once.Kill();
  });
  Run(10);
  EXPECT_EQ(updates, 1);
}

// --- killing ---

TEST_F(TweenTest, KillWithoutCompleteLeavesTheValueAndRunsNothing) {
  Transform& t = NewTransform();
  Transform& other = NewTransform("other");
  bool completed = false;
  tweens.LocalMove(t, {1, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
  tweens.LocalRotate(t, {0, 0, 90}, 1);
  tweens.LocalMove(other, {1, 0, 0}, 1);
  Run(30);
  // Counts what was killed on this target: the move and the turn. The tween on the other object is
  // not among them.
  EXPECT_EQ(tweens.Kill(&t), 2);
  float x = t.localPosition().x;
  // Longer than the half second that was left, so a tween still alive would have reached 1.
  Run(60);
  EXPECT_FLOAT_EQ(t.localPosition().x, x);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(tweens.IsTweening(&t));
  EXPECT_FLOAT_EQ(other.localPosition().x, 1);  // other targets go on
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndRunsCompletion) {
  Transform& t = NewTransform();
  bool completed = false;
  TweenHandle h = tweens.LocalMove(t, {1, 0, 0}, 1).SetLoops(3, LoopType::Yoyo).OnComplete([&] {
    completed = true;
  });
  Run(10);
  tweens.Kill(&t, true);
  EXPECT_TRUE(completed);
  // Completing means going to the end of the last loop, not of the current one. Three yoyo loops
  // end on the way out, at 1; two would end at 0.
  EXPECT_FLOAT_EQ(t.localPosition().x, 1);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, KillWithCompleteStopsEndlessLoopsWithoutCompletion) {
  Transform& t = NewTransform();
  bool completed = false;
  tweens.LocalRotate(t, {0, 0, 5}, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
    completed = true;
  });
  Run(10);
  float z = t.localEulerAngles().z;
  // An endless tween has no end to jump to, so it is removed where it stands. It still counts as
  // killed, but its completion is not run.
  EXPECT_EQ(tweens.Kill(&t, true), 1);
  Run(10);
  EXPECT_FALSE(completed);
  EXPECT_FLOAT_EQ(t.localEulerAngles().z, z);
  EXPECT_FALSE(tweens.IsTweening(&t));
}

TEST_F(TweenTest, HandleOutlivesItsTweenAndItsWorld) {
  // Declared outside the block so that it is still there after the world and its tweens are gone.
  TweenHandle h;
  {
    World w;
    Transform& t = w.CreateObject("t")->transform();
    h = w.Service<Tweens>().Scale(t, 2, 0.1f);
    EXPECT_TRUE(h.IsActive());
    for (int i = 0; i < 10; ++i) w.Frame(kStep);
    EXPECT_FALSE(h.IsActive());  // completed and removed
    // Still running when the world is destroyed, unlike the first one, which had finished.
    h = w.Service<Tweens>().Scale(t, 3, 1);
  }
  EXPECT_FALSE(h.IsActive());
  // Calls through a handle whose tween is gone must do nothing, so holders need not check IsActive
  // first.
  h.Kill(true);
  h.Restart();
}

// --- dead targets ---

TEST_F(TweenTest, TweenOfADestroyedObjectDiesQuietly) {
  ScopedLogCapture log;
  // Covers both ways to destroy an object. Both tweens target a child, so they have to end when
  // its parent is destroyed.
  for (bool immediate : {false, true}) {
    GameObject* o = world.CreateObject("o");
    GameObject* child = world.CreateObject("child", &o->transform());
    auto* swatch = child->AddComponent<Swatch>();
    Transform* moved = &child->transform();  // only a key once its object is gone
    bool destroyed = false, calledAfter = false;
    TweenHandle move =
        tweens.Move(child->transform(), {3, 3, 0}, 1).OnComplete([&] { calledAfter = true; });
    // Updates before the destruction are normal and leave the flag false. One that comes after it
    // sets the flag.
    TweenHandle fade = tweens.Fade(*swatch, 1, 1).OnUpdate([&] { calledAfter = destroyed; });
    Run(10);
    destroyed = true;
    if (immediate)
      world.DestroyImmediate(o);
    else
      world.Destroy(o);
    tweens.Kill(moved, true);  // a dead target is not completed either
    // Ten frames have passed of 60, so a tween that survived would complete within these 70 and be
    // noticed.
    Run(70);
    EXPECT_FALSE(calledAfter);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(tweens.count(), 0u);
  }
  EXPECT_TRUE(log->lines().empty());
}

TEST_F(TweenTest, TweenOfADestroyedComponentDiesQuietly) {
  GameObject* o = world.CreateObject("o");
  auto* swatch = o->AddComponent<Swatch>();
  TweenHandle fade = tweens.Fade(*swatch, 1, 1);
  Run(10);
  // The object itself lives on. The fade has to end because the component it writes to is gone.
  world.Destroy(swatch);
  Run(10);
  EXPECT_FALSE(fade.IsActive());
}

TEST_F(TweenTest, InactiveTargetsKeepTweening) {
  GameObject* o = world.CreateObject("o");
  tweens.Scale(o->transform(), 0, 0.5f);
  // Inactivity does not pause a tween: the scale still reaches 0 in its 30 frames.
  o->SetActive(false);
  Run(30);
  ExpectNear(o->transform().localScale(), {0, 0, 0});
}

// --- presets and ids ---

TEST_F(TweenTest, PresetRestartsByIdFromItsStart) {
  // A settings button's "Out" preset: made paused, kept after completing, restarted on demand.
  Transform& button = NewTransform("button");
  Transform& other = NewTransform("other");
  button.SetLocalScale({0, 0, 0});
  int completions = 0;
  // Without SetAutoKill(false), completion would remove the tween, leaving nothing to restart and
  // the reference dangling.
  Tween& out = tweens.Scale(button, 1, 0.3f).SetId("Out").SetAutoKill(false).OnComplete([&] {
    ++completions;
  });
  out.Pause();
  // The given start value is not applied while the tween is paused, so this object stays at scale
  // 1 until its first play.
  tweens.Scale(other, 1, 0.3f).From(Vec3{0, 0, 0}).SetId("Out").SetAutoKill(false).Pause();
  Run(30);
  ExpectNear(button.localScale(), {0, 0, 0});
  // A paused tween does not count as tweening, though it still exists and can be found by its id.
  EXPECT_FALSE(tweens.IsTweening(&button));

  // Giving a target narrows the id to one object. The call further down without one reaches both
  // tweens.
  EXPECT_EQ(tweens.RestartById(&button, "Out"), 1);
  Run(30);
  ExpectNear(button.localScale(), {1, 1, 1});
  ExpectNear(other.localScale(), {1, 1, 1});  // untouched: it is at its scene value, 1
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(out.isActive());

  // Restarting rewinds at once to the start value read on the first play; one that never played
  // starts from its given start value.
  EXPECT_EQ(tweens.RestartById("Out"), 2);
  // Checked before another frame runs, because the button would otherwise show at full size for
  // one frame.
  ExpectNear(button.localScale(), {0, 0, 0});
  // Nine of 18 frames is halfway, where the default OutQuad gives 0.75.
  Run(9);
  ExpectNear(button.localScale(), {0.75f, 0.75f, 0.75f}, 1e-3f);
  ExpectNear(other.localScale(), {0.75f, 0.75f, 0.75f}, 1e-3f);
  Run(30);
  EXPECT_EQ(completions, 2);
  // Both have completed by now, yet both are kept and counted. After this, the id finds nothing.
  EXPECT_EQ(tweens.KillById("Out"), 2);
  EXPECT_EQ(tweens.RestartById("Out"), 0);
}

TEST_F(TweenTest, PauseAndPlayById) {
  Transform& t = NewTransform();
  tweens.LocalMove(t, {1, 0, 0}, 1).SetEase(Ease::Linear).SetId("slide");
  Run(30);
  tweens.PauseById("slide");
  Run(30);
  // Still where the first 30 frames left it. The pause holds the progress, so the 30 frames after
  // PlayById are just enough to finish.
  EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-3f);
  tweens.PlayById("slide");
  Run(30);
  EXPECT_FLOAT_EQ(t.localPosition().x, 1);
}

// --- paths ---

TEST_F(TweenTest, LinearPathRunsAtConstantSpeedThroughEveryPoint) {
  // The tutorial hand: placed at the first point, then along A, B, C, A (3 + 4 + 5 units) in
  // 1.2 s, so 1/6 unit per frame.
  const Vec3 a{0, 0, 0}, b{0, 3, 0}, c{0, 3, 4};
  Transform& hand = NewTransform("hand");
  hand.SetPosition(a);
  // The path is 12 units long and takes 72 frames. Speed is even over the whole length, not per
  // segment; equal time per segment would reach the second point after 24 frames instead of 18.
  tweens.Path(hand, {a, b, c, a}, 1.2f, PathType::Linear, 10)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Restart);
  // The frames of each stop are counted from the one before. The first five add up to 72, exactly
  // one loop, whose end and start are the same point.
  const struct {
    int frames;
    Vec3 at;
  } stops[] = {
      {18, b},                // 3 units
      {12, {0, 3, 2}},        // halfway from B to C: z is tweened too
      {12, c},                //
      {27, {0, 0.3f, 0.4f}},  // 4.5 of the 5 units back to A
      {3, a},                 // round
      {9, {0, 1.5f, 0}},      // and again from the start
  };
  for (const auto& stop : stops) {
    Run(stop.frames);
    ExpectNear(hand.position(), stop.at, 1e-3f);
  }
}

TEST(TweenPathTest, PointsAlongTheLength) {
  TweenPath empty;
  // Without points there is no length to walk, and the result is the origin.
  ExpectNear(empty.PointAt(0.5f), {0, 0, 0});
  TweenPath single({{1, 2, 3}}, PathType::Linear, 10);
  ExpectNear(single.PointAt(0.5f), {1, 2, 3});
  // The doubled first point makes a segment of length 0, which must not lead to a division by zero
  // or use up any of the way.
  TweenPath line({{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, PathType::Linear, 10);
  EXPECT_FLOAT_EQ(line.length(), 4);
  ExpectNear(line.PointAt(-1), {0, 0, 0});
  ExpectNear(line.PointAt(0.25f), {1, 0, 0});
  // 0.75 of 4 units is 3: two along x and one up.
  ExpectNear(line.PointAt(0.75f), {2, 1, 0});
  // Fractions outside 0 to 1 stay at the ends of the path, as the check at -1 shows for the start.
  ExpectNear(line.PointAt(2), {2, 2, 0});
}

TEST(TweenPathTest, CurvedPathPassesThroughItsWaypoints) {
  // Mirrored about x = 1, so both halves are equally long and the same fraction can be compared on
  // the curve and on the straight path.
  const std::vector<Vec3> points{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  TweenPath curve(points, PathType::CatmullRom, 20);
  TweenPath straight(points, PathType::Linear, 20);
  ExpectNear(curve.PointAt(0), points[0]);
  ExpectNear(curve.PointAt(0.5f), points[1], 1e-3f);  // symmetric, so the middle waypoint
  ExpectNear(curve.PointAt(1), points[2]);
  // On the straight path a quarter is (0.5, 0.5), the middle of the first segment. The curve has
  // to pass clearly beside it.
  Vec3 bend = curve.PointAt(0.25f) - straight.PointAt(0.25f);
  EXPECT_GT(bend.Length(), 0.02f);  // a curve, not the straight segments
}

}  // namespace
