// The stroke: press, drag and release, sample spacing, the 85 % rule, the checkpoint rule, the
// pencil, and the presses that must not start a stroke.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/event_system.h"
#include "game/core/missed_stroke.h"
#include "game/core_scene.h"
#include "game/persistence/section_settings.h"

namespace puzzle_test {
namespace {

using game::SectionSettings;

// Drives whole strokes through scripted input and checks what the controller collects and decides.
// A press starts a stroke, later frames add samples to the line and the points list and count
// those inside the picture, and the release judges the stroke, then clears the line, the count and
// the passes. A win takes the controller from Play to Menu while a loss leaves it in Play, so a
// lost stroke can be followed by another on the same level. Each test has to load a level first,
// since strokes are captured only in Play.
class StrokeTest : public PuzzleTest {
 protected:
  // Menu is also the state after the panel closes, so this means a win only right after a stroke
  // that was released in Play.
  bool Won() const { return scene->controller->currentState == State::Menu; }
};

struct RatioCase {
  int inside, outside;
  bool wins;
};

// Along the band through both checkpoints, then off the band; 17/20 is exactly 0.85 as floats.
TEST_F(StrokeTest, TheEightyFivePercentRuleAtItsBoundary) {
  // The shares are 17/20 = 0.85, 16/19 = 0.842, 18/20 = 0.9 and 17/21 = 0.81, so the limit itself
  // still wins.
  for (RatioCase c : {RatioCase{17, 3, true}, RatioCase{16, 3, false}, RatioCase{18, 2, true},
                      RatioCase{17, 4, false}}) {
    SCOPED_TRACE(std::to_string(c.inside) + " of " + std::to_string(c.inside + c.outside));
    scene->Play(5);
    std::vector<Vec2> points = Along(-160, -160 + 20 * (c.inside - 1), 20);
    // The shortest run, 16 samples, ends at -160 + 20 * 15 = 140. With both checkpoints passed in
    // every case, a loss can only come from the ratio.
    ASSERT_GE(points.back().x, 130);  // reaches the second checkpoint
    const float endX = points.back().x;
    for (int i = 0; i < c.outside; ++i) points.push_back({endX, 100.f + 20 * i});
    scene->Draw(points);
    // Draw moves to the first point again after the press, and 20 pixels is well above the sample
    // spacing, so each point yields exactly one sample.
    EXPECT_EQ(gc().pointsList.size(), points.size());
    EXPECT_EQ(gc().totalPointInside, c.inside);
    scene->Release(points.back());
    EXPECT_EQ(Won(), c.wins);
    EXPECT_EQ(gc().totalPointInside, 0);
    EXPECT_EQ(scene->line->positionCount(), 0);
    EXPECT_EQ(gc().pointsList.size(), points.size()) << "the samples stay until the next press";
  }
}

TEST_F(StrokeTest, EveryCheckpointMustBePassedByOneStroke) {
  scene->Play(5);
  game::Level& level = *gc().currentLevel;
  scene->Draw(Along(-160, 100, 10));  // on the band all along, but short of the second checkpoint
  EXPECT_TRUE(level.listLevelHint[0]->pass);
  EXPECT_FALSE(level.listLevelHint[1]->pass);
  scene->Release({100, 0});
  EXPECT_EQ(gc().currentState, State::Play);
  EXPECT_FALSE(level.listLevelHint[0]->pass) << "passes end with the stroke";

  // Passes the second checkpoint only. It would win if the first one's pass had outlived the
  // previous release.
  scene->Stroke(Along(100, 160, 10));  // the missing half alone
  EXPECT_EQ(gc().currentState, State::Play);

  scene->Stroke(Along(-160, 160, 10));
  EXPECT_EQ(gc().currentState, State::Menu);
}

// A lost stroke says why while it fades: its samples off the picture are drawn over it in the
// warning colour (reaching half way to their neighbours on it), and a ring flashes round each
// checkpoint it did not pass; both are gone once the warnings have faded. A stroke that broke
// neither rule alone shows only the one it broke.
TEST_F(StrokeTest, ALostStrokeShowsItsSamplesOffThePictureAndTheCheckpointsItMissed) {
  scene->Play(5);
  std::vector<Vec2> points = Along(-160, 0, 10);  // on the band, short of the second checkpoint
  for (float y = 10; y <= 100; y += 10) points.push_back({0, y});  // off the band from y 40 up
  scene->Stroke(points);
  ASSERT_EQ(gc().currentState, State::Play);
  auto* cue = scene->world.FindObjectOfType<game::MissedStroke>();
  ASSERT_NE(cue, nullptr);
  auto world = [](Vec2 level) { return engine::Vec2{level.x, level.y} / 128.f; };

  ASSERT_EQ(cue->offPieces().size(), 1u);
  const std::vector<engine::Vec3>& off = cue->offPieces()[0]->positions();
  ASSERT_EQ(off.size(), 8u) << "the seven samples off, from half way to the last one on";
  EXPECT_NEAR(off.front().y, world({0, 35}).y, 1e-3f);
  EXPECT_NEAR(off.back().y, world({0, 100}).y, 1e-3f);
  EXPECT_EQ(cue->offPieces()[0]->color.r, game::MissedStroke::Warning.r);
  EXPECT_GT(cue->offPieces()[0]->sortingOrder, cue->fading()->sortingOrder) << "drawn over it";

  ASSERT_EQ(cue->rings().size(), 1u) << "the first checkpoint was passed";
  const engine::Vec3 centre = gc().currentLevel->listLevelHint[1]->transform().position();
  float far = 0, near = 1e9f;
  for (const engine::Vec3& p : cue->rings()[0]->positions()) {
    const float d = engine::Vec2{p.x - centre.x, p.y - centre.y}.Length();
    far = std::max(far, d);
    near = std::min(near, d);
  }
  EXPECT_NEAR(near, 20 / 128.f, 1e-3f) << "round the checkpoint's circle";
  EXPECT_NEAR(far, 20 / 128.f, 1e-3f);

  scene->Seconds(game::MissedStroke::FadeTime + 0.1f);
  EXPECT_EQ(cue->fading()->positionCount(), 0);
  EXPECT_GT(cue->offPieces()[0]->color.a, 0.2f) << "the warnings outlast the stroke";
  scene->Seconds(game::MissedStroke::ExplainTime);
  EXPECT_TRUE(cue->offPieces().empty());
  EXPECT_TRUE(cue->rings().empty());
  for (const auto* line : scene->world.FindObjectsOfType<engine::LineRenderer>())
    if (line != scene->line) {
      EXPECT_EQ(line->positionCount(), 0);
    }

  scene->Stroke(Along(-160, 100, 10));  // on the band all along: only the checkpoint
  EXPECT_TRUE(cue->offPieces().empty());
  EXPECT_EQ(cue->rings().size(), 1u);
}

TEST_F(StrokeTest, APressOnTheInterfaceStartsNoStroke) {
  scene->Play(5);
  // The button centre is in screen pixels while Press takes level coordinates, so the offset that
  // Screen adds is removed first: (620, 120) becomes (260, -520).
  const Vec2 onButton = PuzzleScene::kHintButtonCentre - Vec2{360, 640};
  scene->Press(onButton);
  // Whether a stroke starts is settled at the press, so crossing the band afterwards with the
  // button still held adds nothing.
  for (Vec2 p : Along(-160, 160, 10)) scene->Move(p);  // slides onto the picture
  EXPECT_FALSE(gc().isMousePressed);
  EXPECT_EQ(scene->line->positionCount(), 0);
  scene->Release({160, 0});
  EXPECT_EQ(gc().currentState, State::Play);

  // The button hidden, the same press draws.
  scene->hintButton->SetActive(false);
  scene->Stroke(Along(-160, 160, 10));
  EXPECT_EQ(gc().currentState, State::Menu);
}

TEST_F(StrokeTest, SamplesAreSpacedMoreThanThreeHundredthsOfAUnit) {
  scene->Play(5);
  scene->Press({-160, 0});
  EXPECT_TRUE(gc().isMousePressed);
  EXPECT_EQ(scene->line->positionCount(), 0) << "no point on the press frame";
  for (int i = 0; i < 10; ++i) scene->Move({-160, 0});
  EXPECT_EQ(scene->line->positionCount(), 1) << "holding still adds the first point only";
  // 3.5 reference pixels is 0.0273 world units; 4 pixels is 0.03125.
  scene->Move({-156.5f, 0});
  EXPECT_EQ(scene->line->positionCount(), 1);
  // The distance is measured from the last sample kept, at -160, and not from the refused position
  // at -156.5; otherwise this half-pixel step would be refused too.
  scene->Move({-156, 0});
  ASSERT_EQ(scene->line->positionCount(), 2);
  const Vec3 last = scene->line->GetPosition(1);
  EXPECT_NEAR(last.x, -156 * 10 / 1280.f, 1e-5);
  EXPECT_NEAR(last.y, 0, 1e-5);
  EXPECT_EQ(last.z, 80);
  EXPECT_EQ(gc().mousePos, last);
  EXPECT_EQ(gc().pointsList.back(), last);
}

// A sample exactly 0.03 units from the last one is not taken: (a, b) reference pixels from the
// origin is the point whose squared distance, as floats compute it, is exactly 0.03 squared.
TEST_F(StrokeTest, ASampleExactlyAtTheSpacingIsNotTaken) {
  constexpr float a = 0x1.eb85p+1f, b = 0x1.58p-8f;  // about 3.84 and 0.005
  scene->Play(5);
  scene->Press({0, 0});
  scene->Move({0, 0});
  ASSERT_EQ(scene->line->positionCount(), 1);
  const Vec3 d = Vec3{a / 128, b / 128, 0};
  ASSERT_EQ(d.x * d.x + d.y * d.y, 0.03f * 0.03f) << "the fixture's point is at the limit";
  scene->Move({a, b});
  EXPECT_EQ(scene->line->positionCount(), 1);
  scene->Move({a + 0x1p-14f, b});
  EXPECT_EQ(scene->line->positionCount(), 2) << "just past the limit it is taken";
}

TEST_F(StrokeTest, ThreeSamplesWinALevelWithoutCheckpointsTwoAreNotTested) {
  // The file is replaced before level 5 is first loaded, because the loader keeps what it has
  // parsed.
  levels.Use(5, "open_level.json");
  scene->Play(5);
  scene->Stroke({{-10, 0}, {0, 0}});
  EXPECT_EQ(gc().currentState, State::Play);
  scene->Stroke({{-10, 0}, {0, 0}, {10, 0}});
  EXPECT_EQ(gc().currentState, State::Menu);
}

TEST_F(StrokeTest, NothingIsCapturedOutsidePlay) {
  scene->Play(5);
  scene->gamePlay->OnClose();
  EXPECT_EQ(gc().currentState, State::Menu);
  scene->Stroke(Along(-160, 160, 10));
  EXPECT_EQ(scene->line->positionCount(), 0);
  EXPECT_FALSE(gc().isMousePressed);
  // The stored level is still that of the fresh store, so the ignored stroke recorded no progress.
  EXPECT_EQ(SectionSettings::CurrentLevel(), 1);
}

TEST_F(StrokeTest, AStrokeUnderWayWhenPlayEndsIsClearedByTheNextReleaseInPlay) {
  scene->Play(5);
  scene->Draw(Along(-160, 0, 10));
  const int drawn = scene->line->positionCount();
  // Set directly to end play in the middle of a stroke, without closing the panel.
  gc().currentState = State::Menu;
  // A release outside Play is not handled, so the stroke stays open and its line stays on screen.
  scene->Release({0, 0});
  EXPECT_TRUE(gc().isMousePressed);
  EXPECT_EQ(scene->line->positionCount(), drawn);
  gc().currentState = State::Play;
  // This is where the last sample lies, so the press adds no point and the next move adds exactly
  // one: 17 samples become 18. A new stroke would have started the line afresh.
  scene->Press({0, 0});  // the old stroke goes on: no new one starts
  scene->Move({10, 0});
  EXPECT_EQ(scene->line->positionCount(), drawn + 1);
  scene->Release({10, 0});
  EXPECT_FALSE(gc().isMousePressed);
  EXPECT_EQ(scene->line->positionCount(), 0);
}

TEST_F(StrokeTest, ThePencilFollowsTheFingerAndRocks) {
  scene->Play(5);
  engine::Image& pencil = *scene->pencil;
  scene->Press({-160, 0});
  EXPECT_TRUE(pencil.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(pencil.transform().eulerAngles().z, -5);
  scene->Seconds(0.1f);  // the pencil is at full alpha, the rocking starts
  EXPECT_FLOAT_EQ(pencil.alpha(), 1);
  scene->Move({-100, 50});
  const Vec3 at = pencil.transform().position();
  EXPECT_NEAR(at.x, -100 * 10 / 1280.f, 1e-5);
  EXPECT_NEAR(at.y, 50 * 10 / 1280.f, 1e-5);
  // Both start beyond the opposite end of the swing, so the first reading replaces them.
  float lowest = 10, highest = -10;
  for (int i = 0; i < 70; ++i) {
    scene->Move({-100, 50});
    float z = pencil.transform().eulerAngles().z;
    // Angles may be read back between 0 and 360; 355 becomes -5 and can be compared with the
    // positive side.
    if (z > 180) z -= 360;
    lowest = std::min(lowest, z);
    highest = std::max(highest, z);
  }
  EXPECT_NEAR(lowest, -5, 0.5);
  EXPECT_NEAR(highest, 5, 0.5);
  scene->Release({-100, 50});
  scene->Seconds(0.1f);
  scene->Idle();
  EXPECT_FALSE(pencil.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(pencil.alpha(), 0);
}

TEST_F(StrokeTest, WithoutThePencilTheStrokeWorksTheSame) {
  // The controller reads its switches at creation, so the scene from SetUp cannot be changed over.
  // It is destroyed first because the assignment below would otherwise build the second scene
  // while the first still exists.
  scene.reset();
  SceneOptions options;
  options.showPencil = false;
  scene = std::make_unique<PuzzleScene>(levels.root(), options);
  scene->Play(5);
  scene->Draw(Along(-160, 160, 10));
  EXPECT_FALSE(scene->pencil->gameObject().activeSelf());
  scene->Release({160, 0});
  EXPECT_EQ(gc().currentState, State::Menu);
}

// A marker pulses at most once per stroke: its pass holds until the release.
TEST_F(StrokeTest, ShownMarkersPulseOncePerStroke) {
  scene->Play(5);
  game::Level& level = *gc().currentLevel;
  level.UseHint();
  game::HintDot& dot = *level.listHintDot[1];  // at (0, 0)
  // Crosses the marker at the second and the fourth point without a release between them.
  scene->Draw({{-30, 0}, {0, 0}, {30, 0}, {0, 0}, {-30, 0}});
  EXPECT_TRUE(dot.pass);
  scene->Seconds(0.1f);
  EXPECT_GT(dot.transform().localScale().x, 1.1f);
  scene->Seconds(0.5f);
  EXPECT_FLOAT_EQ(dot.transform().localScale().x, 1);
  scene->Release({-30, 0});
  EXPECT_FALSE(dot.pass);
  // The release cleared the pass, so this stroke counts as a first touch again.
  scene->Draw({{-30, 0}, {0, 0}});
  EXPECT_TRUE(dot.pass);
  scene->Seconds(0.1f);
  EXPECT_GT(dot.transform().localScale().x, 1.1f) << "the next stroke pulses it again";
}

// A quick second stroke while a pulse runs returns the marker to its own size.
TEST_F(StrokeTest, APulseInterruptedByTheNextStrokeLeavesTheMarkerItsSize) {
  scene->Play(5);
  game::Level& level = *gc().currentLevel;
  level.UseHint();
  game::HintDot& dot = *level.listHintDot[1];
  scene->Stroke({{-30, 0}, {0, 0}, {30, 0}});
  // A stroke of three points takes five frames, so the marker is touched again about 0.08 s after
  // the first touch, while it is still enlarged. Taking that size as its normal one would leave
  // the marker too big. Neither stroke reaches the second checkpoint, so the level stays in play.
  scene->Stroke({{-30, 0}, {0, 0}, {30, 0}});  // within the first pulse
  scene->Seconds(1);
  EXPECT_FLOAT_EQ(dot.transform().localScale().x, 1);
  EXPECT_FLOAT_EQ(dot.transform().localScale().y, 1);
}

}  // namespace
}  // namespace puzzle_test
