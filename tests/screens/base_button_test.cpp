// The press-animated button: the pulse, the action after it, presses dropped during it, and the
// click sound, on its own and on the real scene's buttons.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/storage/prefs.h"
#include "engine/ui/graphic.h"
#include "first_scene_fixture.h"
#include "game/screens/base_button.h"

namespace screens_test {
namespace {

TEST(BaseButtonPulse, GrowsFlatThenReturnsAndOnlyThenActs) {
  engine::Prefs::Install(engine::PreferenceStore::InMemory());
  struct Case {
    engine::Vec3 rest;
    // The size at the height of the pulse as a percentage of the resting scale: 110 takes 2 to
    // 2.2, and 90 makes the button shrink.
    float percent;
    engine::Vec3 pressed;
  } cases[] = {
      {{1, 1, 1}, 110, {1.1f, 1.1f, 0}},
      {{2, 2, 1}, 110, {2.2f, 2.2f, 0}},
      {{1, 1, 1}, 90, {0.9f, 0.9f, 0}},
  };
  for (const Case& c : cases) {
    engine::World world;
    engine::GameObject* o = world.CreateObject("Button");
    o->transform().SetLocalScale(c.rest);
    auto* button = o->AddComponent<game::BaseButton>();
    button->percentScale = c.percent;
    int actions = 0;
    // Starts as true, so finding it false later proves that the listener ran and saw the flag
    // already cleared.
    bool flagWhenFired = true;
    button->completedAnimCallback.AddListener([&] {
      ++actions;
      flagWhenFired = button->isAnimRun;
    });
    button->ButtonClick();
    EXPECT_TRUE(button->isAnimRun);
    // Three frames are half of the 0.1 s pulse, the moment of its largest change.
    for (int i = 0; i < 3; ++i) world.Frame(1 / 60.f);  // 0.05 s
    const engine::Vec3 s = o->transform().localScale();
    EXPECT_NEAR(s.x, c.pressed.x, 1e-4f);
    EXPECT_NEAR(s.y, c.pressed.y, 1e-4f);
    EXPECT_EQ(s.z, 0) << "the pressed scale has no depth";
    EXPECT_EQ(actions, 0);
    button->ButtonClick();  // during the pulse: dropped
    // Five frames in, about 0.083 s, the pulse is not over and the action must still wait.
    for (int i = 0; i < 2; ++i) world.Frame(1 / 60.f);
    EXPECT_EQ(actions, 0);
    world.Frame(1 / 60.f);  // 0.1 s
    EXPECT_EQ(o->transform().localScale(), c.rest);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(flagWhenFired) << "the flag is clear when the action runs";
    // Another 0.2 s is time for two whole pulses, so a press that had been queued would have acted
    // by now.
    for (int i = 0; i < 12; ++i) world.Frame(1 / 60.f);
    EXPECT_EQ(actions, 1) << "the dropped press left nothing queued";
  }
  engine::Prefs::Install(nullptr);
}

// Works because the flag is cleared before the listeners run; otherwise the press made inside the
// action would be dropped like any other during a pulse.
TEST(BaseButtonPulse, AnActionMayPressItsOwnButtonAgain) {
  engine::Prefs::Install(engine::PreferenceStore::InMemory());
  engine::World world;
  auto* button = world.CreateObject("Button")->AddComponent<game::BaseButton>();
  int actions = 0;
  button->completedAnimCallback.AddListener([&] {
    // Presses again on the first action only, or the button would go on pressing itself without
    // end.
    if (++actions == 1) button->ButtonClick();
  });
  button->completedAnimCallback.AddListener(nullptr);  // a listener slot left empty is harmless
  button->ButtonClick();
  // Twelve frames hold exactly two pulses of 0.1 s, one for each expected action.
  for (int i = 0; i < 12; ++i) world.Frame(1 / 60.f);
  EXPECT_EQ(actions, 2);
  engine::Prefs::Install(nullptr);
}

class SceneButtonTest : public FirstSceneTest {};

TEST_F(SceneButtonTest, TwoTapsWithinAPulseActOnceWithOneClick) {
  Launch();
  // Opened by a direct call, and the events are cleared afterwards, so only the two taps can add
  // to the click count.
  ui().OnSettingButtonClick();
  Seconds(0.6f);
  engine::GameObject& music = ui().musicImage->gameObject();
  audio->ClearEvents();
  Tap(music);
  Frames(1);
  Tap(music);  // 0.05 s after the first
  Seconds(0.3f);
  // Music is on at the start, so a second switch would have turned it back on.
  EXPECT_FALSE(sound().MusicEnable()) << "switched once, not twice";
  EXPECT_EQ(EffectsPlayed("button.ogg"), 1);
}

// A held button sits pressed in (smaller and darker) until the finger lifts; only the release
// starts the pulse and, after it, the action. A press that slides off and lifts elsewhere lets the
// button back out and does nothing.
TEST_F(SceneButtonTest, AHeldButtonSitsPressedInUntilTheFingerLifts) {
  Launch();
  engine::GameObject& levels = *Find("GameCanvas/MainMenu/LevelsButton");
  // Scale and colour are noted before the press, since holding the button changes both.
  const engine::Vec3 rest = levels.transform().localScale();
  const engine::Color colour = levels.GetComponent<engine::Graphic>()->color();
  const Vec2 at = CentreOf(levels);
  // The input counts y from the opposite edge of the 1280-high screen, hence the subtraction: y 20
  // is sent as 1260.
  auto press = [&] { world().input().MouseDown({at.x, 1280 - at.y}); };
  auto lift = [&](Vec2 p) { world().input().MouseUp({p.x, 1280 - p.y}); };

  press();
  // Five times the length of a pulse, so an action started by the press alone would have shown.
  Seconds(0.5f);
  const engine::Vec3 held = levels.transform().localScale();
  EXPECT_NEAR(held.x, rest.x * game::BaseButton::kPressedScale, 1e-4f);
  EXPECT_NEAR(held.y, rest.y * game::BaseButton::kPressedScale, 1e-4f);
  EXPECT_LT(levels.GetComponent<engine::Graphic>()->color().r, colour.r);
  EXPECT_FALSE(list().container->activeSelf()) << "nothing acts while held";

  lift({at.x, 20});  // slid off: released over the title
  Frames(1);
  EXPECT_EQ(levels.transform().localScale(), rest);
  EXPECT_EQ(levels.GetComponent<engine::Graphic>()->color(), colour);
  Seconds(1.0f);
  EXPECT_FALSE(list().container->activeSelf());

  press();
  Frames(3);
  lift(at);
  // Two frames after the release the pulse is still growing, so the scale is above its resting
  // value.
  Frames(2);
  EXPECT_GT(levels.transform().localScale().x, rest.x) << "the pulse starts at the release";
  EXPECT_EQ(levels.GetComponent<engine::Graphic>()->color(), colour);
  Seconds(1.5f);
  EXPECT_TRUE(list().container->activeSelf());
}

TEST_F(SceneButtonTest, ButtonsClickUnlessTheyHaveTheirOwnSoundOrTheEffectsAreOff) {
  Launch();
  audio->ClearEvents();
  Tap(*Find("GameCanvas/MainMenu/LevelsButton"));
  Frames(6);
  EXPECT_EQ(EffectsPlayed("button.ogg"), 1);
  Seconds(1.5f);  // the list is open

  // Starts again with a fresh fixture inside one test. The calls stay paired, because the
  // framework makes the first SetUp and the last TearDown itself.
  TearDown();
  SetUp();
  Launch();
  audio->ClearEvents();
  Tap(*Find("GameCanvas/MainMenu/PlayButton"));
  // Six frames last 0.1 s, a full pulse.
  Frames(6);
  EXPECT_EQ(EffectsPlayed("button.ogg"), 0) << "the play button has a sound of its own";
  EXPECT_EQ(EffectsPlayed("play.ogg"), 1);

  TearDown();
  SetUp();
  Launch({.sound = false});
  audio->ClearEvents();
  Tap(*Find("GameCanvas/MainMenu/SettingButton"));
  Frames(6);
  EXPECT_EQ(EffectsPlayed("button.ogg"), 0);
  EXPECT_TRUE(ui().settingGroupShowing) << "the press still acts";
}

}  // namespace
}  // namespace screens_test
