// Level flow: creation and start, loading and leaving levels, replay and next around the last
// levels, reload, skip and hint through the bridge, the share screenshot, and the mend for a
// level template that is missing or broken.
#include <gtest/gtest.h>

#include "backends/headless/render/recording_render_device.h"
#include "engine/core/log.h"
#include "engine/render/render_context.h"
#include "game/core/image_capturing.h"
#include "game/core_scene.h"
#include "game/persistence/section_settings.h"
#include "platform/files.h"

namespace puzzle_test {
namespace {

using game::SectionSettings;

// Each test drives a PuzzleScene: Play loads a level, a stroke or a granted reward wins it, and
// Idle or Seconds run the frames in which deferred work lands. Results are read from the
// controller, the preference store, the captured log and the scene's objects. Controller fields
// such as the state change within the call, while removed objects and the share picture need a
// frame, so checks on those come after Idle. Tests about stored progress, options or screen size
// drop the fixture's scene and build another, because these take effect at creation.
class FlowTest : public PuzzleTest {
 protected:
  void DrawWin() { scene->Stroke(Along(-160, 160, 10)); }
  // Needs a loaded level, since currentLevel is dereferenced. One inactive dot makes it false, so
  // a false result means "not all shown" rather than "none shown"; an empty list gives true.
  bool MarkersShown() {
    for (auto& dot : gc().currentLevel->listHintDot)
      if (!dot->gameObject().activeSelf()) return false;
    return true;
  }

  backends::headless::RecordingRenderDevice device{1080, 1920};  // outlives the scene
  // Lines pile up over the whole test, so a loop that looks for a message per row calls Clear
  // first, or an earlier row's line could satisfy it.
  engine::ScopedLogCapture log;
};

TEST_F(FlowTest, AFreshInstallStartsAtLevelOneWithItsHintComingUpByItself) {
  EXPECT_EQ(gc().currentLevelID, 1);
  EXPECT_EQ(GameController::instance, scene->controller);
  EXPECT_EQ(gc().currentState, State::Menu);
  gc().LoadLevel(1);
  EXPECT_EQ(gc().currentState, State::Play);
  EXPECT_FALSE(scene->hintButton->activeSelf());
  // The hint is due on the 15th frame: 14 frames at 60 a second are about 0.23 s, still too early,
  // and the next one reaches 0.25 s.
  scene->Idle(14);
  EXPECT_FALSE(MarkersShown());
  scene->Idle();  // 0.25 s
  EXPECT_TRUE(MarkersShown());
  game::Tutorial& tutorial = *gc().currentLevel->tutorial;
  EXPECT_TRUE(tutorial.handObj->activeSelf());
  const Vec3 start = tutorial.handObj->transform().position();
  scene->Seconds(0.5f);
  EXPECT_NE(tutorial.handObj->transform().position(), start) << "the hand travels";
}

TEST_F(FlowTest, LevelThreeOffersTheHintButtonAndNoAutomaticHint) {
  scene->Play(3);
  EXPECT_TRUE(scene->hintButton->activeSelf());
  // One second is four times the 0.25 s after which level 1 shows its hint, so a hint that was
  // merely on its way would have appeared.
  scene->Seconds(1);
  EXPECT_FALSE(MarkersShown());
  EXPECT_FALSE(gc().currentLevel->tutorial->handObj->activeSelf());
}

TEST_F(FlowTest, LoadingALevelNamesItPlacesItAndReportsIt) {
  scene->Play(7);
  EXPECT_EQ(scene->gamePlay->levelName->text, "LEVEL 7");
  ASSERT_TRUE(gc().currentLevelObject);
  EXPECT_EQ(gc().currentLevelObject->name, "Level_7");
  EXPECT_EQ(gc().currentLevelObject->transform().parent(), &scene->levelParent->transform());
  EXPECT_EQ(gc().currentLevel.get(), gc().currentLevelObject->GetComponent<game::Level>());
  EXPECT_EQ(gc().currentLevelID, 7);
  EXPECT_TRUE(log->Contains("LevelLoaded_07"));
  EXPECT_EQ(SectionSettings::CurrentLevel(), 1) << "loading writes no progress";
  // CurrentLevel() gives 1 when nothing is stored, so the value alone can't tell a saved 1 from no
  // save; the missing key can.
  EXPECT_FALSE(store->HasKey("CurrentLevelKey"));

  scene->Play(8);  // the previous level is gone by the end of the frame
  EXPECT_EQ(scene->levelParent->transform().childCount(), 1);
  EXPECT_EQ(scene->LoadedLevelName(), "Level_8");
}

// One row per level won: afterWin is the controller's level right after the win, replay and next
// are the levels that each button must then load.
struct AroundTheEnd {
  int won;
  bool beforeLast;  // playBeforeLastLevel after the win
  int afterWin, replay, next;
};

TEST_F(FlowTest, ReplayAndNextAroundTheLastLevels) {
  // Winning 139 and winning 140 both leave currentLevelID at 140, so the number can't say which
  // level to replay. playBeforeLastLevel tells them apart: true makes the replay load 139, false
  // makes it load 140.
  for (AroundTheEnd c :
       {AroundTheEnd{57, false, 58, 57, 58}, AroundTheEnd{139, true, 140, 139, 140},
        AroundTheEnd{140, false, 140, 140, 140}, AroundTheEnd{1, false, 2, 1, 2}}) {
    SCOPED_TRACE("won " + std::to_string(c.won));
    scene->Play(c.won);
    DrawWin();
    EXPECT_EQ(gc().currentLevelID, c.afterWin);
    EXPECT_EQ(gc().playBeforeLastLevel, c.beforeLast);
    gc().ReplayLevel();
    scene->Idle();
    EXPECT_EQ(scene->LoadedLevelName(), "Level_" + std::to_string(c.replay));
    // ReplayLevel has used up the first win, so the level is played and won again to give
    // NextLevel the same starting point.
    scene->Play(c.won);
    DrawWin();
    gc().NextLevel();
    scene->Idle();
    EXPECT_EQ(scene->LoadedLevelName(), "Level_" + std::to_string(c.next));
    // No row has 139 as its next level, so the flag must be false here each time. In the row for
    // 139 this shows that NextLevel clears what the win had set.
    EXPECT_EQ(gc().playBeforeLastLevel, c.next == 139);
  }
}

// With a device to make pictures, the last levels ask for none of a level past the last.
TEST_F(FlowTest, TheLastLevelsPrepareNoLevelPastTheLast) {
  scene->world.Service<engine::RenderContext>().device = &device;
  scene->Play(139);
  DrawWin();
  // The win on 139 leads to 140, and the second stroke wins 140 itself, where one level further
  // would be 141, which has no template.
  gc().NextLevel();
  scene->Idle();
  DrawWin();
  gc().ReplayLevel();
  scene->Idle();
  EXPECT_EQ(scene->LoadedLevelName(), "Level_140");
  EXPECT_FALSE(log->Contains("Template load failed"));
}

TEST_F(FlowTest, ReloadSavesAndLoadsTheCurrentLevelAgain) {
  SectionSettings::BiggestPlayLevel(7);
  scene->Play(7);
  // Leaving Play first makes the next check meaningful: ReloadLevel itself has to bring the state
  // back.
  gc().currentState = State::Menu;
  gc().ReloadLevel();
  EXPECT_EQ(gc().currentState, State::Play);
  EXPECT_EQ(store->GetInt("CurrentLevelKey", -1), 7);
  EXPECT_EQ(store->GetInt("BiggestPlayLevelKey", -1), 7);
  scene->Idle();
  EXPECT_EQ(scene->LoadedLevelName(), "Level_7");

  gc().currentLevelID = 150;  // beyond the last level: limited to it
  gc().ReloadLevel();
  EXPECT_EQ(gc().currentLevelID, 140);
  EXPECT_EQ(store->GetInt("CurrentLevelKey", -1), 140);
}

TEST_F(FlowTest, UnlockAllOpensEveryLevel) {
  // The old scene must go first: assigning from make_unique alone would construct the new scene
  // while the old one, with its own controller, still exists.
  scene.reset();
  SceneOptions options;
  options.unlockAllLevel = true;
  scene = std::make_unique<PuzzleScene>(levels.root(), options);
  EXPECT_EQ(SectionSettings::BiggestPlayLevel(), 140);
  EXPECT_EQ(SectionSettings::CurrentLevel(), 140);
  EXPECT_EQ(gc().currentLevelID, 140);
}

TEST_F(FlowTest, StoredProgressPicksTheLevelAtCreation) {
  scene.reset();
  SectionSettings::BiggestPlayLevel(12);
  // Differs from the biggest level, 12, so the test shows which of the two stored values the start
  // uses.
  SectionSettings::CurrentLevel(9);
  scene = std::make_unique<PuzzleScene>(levels.root());
  EXPECT_EQ(gc().currentLevelID, 9);
}

TEST_F(FlowTest, ASavedLevelOutsideTheLevelsIsClampedAtCreation) {
  struct Case {
    int32_t saved, played;
  } cases[] = {{0, 1}, {-7, 1}, {141, 140}, {2147483647, 140}};
  // The limits are 1 and 140: 0 and -7 rise to 1, while 141 and the largest int32_t fall to 140.
  // The stored number stays as it was, so only the controller's copy is limited.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    scene.reset();
    log->Clear();
    SectionSettings::CurrentLevel(c.saved);
    scene = std::make_unique<PuzzleScene>(levels.root());
    EXPECT_EQ(gc().currentLevelID, c.played);
    EXPECT_TRUE(log->Contains("Saved level " + std::to_string(c.saved) + " is outside 1 to 140"));
    EXPECT_EQ(SectionSettings::CurrentLevel(), c.saved) << "the load writes nothing";
  }
}

TEST_F(FlowTest, ASkipGrantedByTheVideoWinsTheLevel) {
  SectionSettings::BiggestPlayLevel(5);
  scene->Play(5);
  gc().OnSkipLevelButtonClick();
  EXPECT_TRUE(log->Contains("ButtonSkipOffIn 05"));
  EXPECT_TRUE(log->Contains("Show Reward Skip level 05"));
  // Ample time for a skip that wrongly ran on the request; only GrantReward below may win the
  // level.
  scene->Seconds(2);
  EXPECT_EQ(scene->ads->rewardedShows, 1);
  EXPECT_EQ(gc().currentState, State::Play) << "nothing happens without the reward";
  EXPECT_EQ(gc().currentLevelID, 5);

  scene->ads->GrantReward();
  scene->Idle(3);
  EXPECT_EQ(gc().currentState, State::Winning);
  EXPECT_EQ(gc().currentLevelID, 6);
  EXPECT_EQ(SectionSettings::CurrentLevel(), 6);
  EXPECT_EQ(SectionSettings::BiggestPlayLevel(), 6);
  EXPECT_TRUE(log->Contains("Complete 05"));
  EXPECT_TRUE(scene->hintButton->activeSelf()) << "a skip leaves the hint button alone";
  scene->Seconds(3);
  EXPECT_TRUE(scene->winPopup->gameObject().activeSelf());
  EXPECT_TRUE(log->Contains("ShowWinPopup"));
}

TEST_F(FlowTest, AHintGrantedByTheVideoShowsTheMarkersAndTheHand) {
  scene->Play(5);
  gc().WatchHintVideo();
  EXPECT_TRUE(log->Contains("ButtonHintOffIn 05"));
  EXPECT_TRUE(log->Contains("Show Reward Hint level 05"));
  scene->Seconds(1);
  EXPECT_FALSE(MarkersShown());
  scene->ads->GrantReward();
  scene->Idle(3);
  EXPECT_TRUE(MarkersShown());
  EXPECT_TRUE(gc().currentLevel->tutorial->handObj->activeSelf());
  EXPECT_FALSE(scene->hintButton->activeSelf());
  EXPECT_TRUE(log->Contains("Watch Hint 05"));
  EXPECT_EQ(gc().currentState, State::Play);
}

TEST_F(FlowTest, SkipAndHintDoNothingWhileTheWinRuns) {
  scene->Play(5);
  DrawWin();
  ASSERT_EQ(gc().currentState, State::Menu);
  gc().OnSkipLevelButtonClick();
  gc().WatchHintVideo();
  // Called directly, past the button and the video, so SkipNewLevel has to refuse by itself in
  // this state.
  gc().SkipNewLevel();
  gc().currentState = State::Winning;
  gc().OnSkipLevelButtonClick();
  gc().WatchHintVideo();
  scene->Idle(3);
  EXPECT_FALSE(log->Contains("ButtonSkipOffIn"));
  EXPECT_FALSE(log->Contains("ButtonHintOffIn"));
  EXPECT_EQ(scene->ads->rewardedShows, 0);
  // The stroke moved 5 to 6; a skip that slipped through would have made it 7.
  EXPECT_EQ(gc().currentLevelID, 6) << "progress advanced once";
}

TEST_F(FlowTest, DestroyLevelRemovesTheLevelAndItsShareCopies) {
  scene->Play(5);
  scene->world.Service<engine::Templates>().Instantiate("Levels/Level_5",
                                                        &scene->captureParent->transform());
  scene->world.Service<engine::Templates>().Instantiate("Levels/Level_5",
                                                        &scene->captureParent->transform());
  gc().DestroyLevel();
  // The reference is cleared within the call, but the objects leave their parents only by the end
  // of the frame, hence the Idle before the child counts.
  EXPECT_FALSE(gc().currentLevelObject);
  scene->Idle();
  EXPECT_EQ(scene->levelParent->transform().childCount(), 0);
  EXPECT_EQ(scene->captureParent->transform().childCount(), 0);
}

struct AspectCase {
  int width, height;
  float match;  // of both scalers afterwards; 0.5 is the scene's own
};

TEST_F(FlowTest, TheScreenShapePicksHowTheInterfaceScales) {
  // Width divided by height decides: 0.46 and 0.45 give 0, 0.5625 (both 720 x 1280 and 1080 x
  // 1920) keeps 0.5, and 0.75 gives 1.
  for (AspectCase c :
       {AspectCase{460, 1000, 0}, AspectCase{750, 1000, 1}, AspectCase{720, 1280, 0.5f},
        AspectCase{1080, 1920, 0.5f}, AspectCase{1536, 2048, 1}, AspectCase{1080, 2400, 0}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    scene.reset();
    SceneOptions options;
    options.screenWidth = c.width;
    options.screenHeight = c.height;
    scene = std::make_unique<PuzzleScene>(levels.root(), options);
    EXPECT_FLOAT_EQ(scene->canvasScaler->matchWidthOrHeight, c.match);
    EXPECT_FLOAT_EQ(scene->captureCanvasScaler->matchWidthOrHeight, c.match);
  }
}

// A missing or broken template: an error line naming the path, no level, the game still usable.
TEST_F(FlowTest, ALevelThatCannotBeLoadedLeavesTheGameUsable) {
  levels.Remove(7);
  levels.Use(8, "malformed_level.json");
  levels.Use(9, "no_level_component.json");
  // Unlike level 9, this one parses and has a Level component, but with nothing except an empty
  // list, and it must be refused too.
  levels.Write(10, R"({"format": 1, "root": {"name": "L", "components": [
      {"type": "Level", "listHintDots": []}]}})");
  for (int broken : {7, 8, 9, 10}) {
    SCOPED_TRACE("level " + std::to_string(broken));
    log->Clear();
    // A good level is loaded first, so the checks below also show that a failed load removes the
    // level before it.
    scene->Play(5);
    scene->ads->rewardedShows = 0;
    scene->Play(broken);
    EXPECT_TRUE(log->Contains("Level could not be loaded: Levels/Level_" + std::to_string(broken)));
    EXPECT_FALSE(gc().currentLevel);
    EXPECT_FALSE(gc().currentLevelObject);
    EXPECT_EQ(scene->levelParent->transform().childCount(), 0) << "nothing is left behind";
    EXPECT_EQ(gc().currentLevelID, broken);
    EXPECT_EQ(gc().currentState, State::Play) << "the panel's buttons still work";
    EXPECT_FALSE(scene->hintButton->activeSelf());
    EXPECT_FALSE(log->Contains("LevelLoaded_" + std::to_string(broken)));

    scene->Stroke(Along(-160, 160, 10));
    EXPECT_EQ(scene->line->positionCount(), 0);
    // The state is Play here, so the state check that stops these buttons during a win doesn't
    // help; the absent level has to stop them before a video is requested.
    gc().OnSkipLevelButtonClick();
    gc().WatchHintVideo();
    scene->Idle(2);
    EXPECT_EQ(scene->ads->rewardedShows, 0);
    EXPECT_EQ(SectionSettings::CurrentLevel(), 1) << "progress is untouched";
  }
  scene->Play(11);  // and the next good level plays
  DrawWin();
  EXPECT_EQ(gc().currentLevelID, 12);
}

// A path that names its own folder: the temporary cache of the share picture.
class FolderPaths : public platform::Paths {
 public:
  explicit FolderPaths(std::string dir) : dir_(std::move(dir)) {}
  std::string persistentDataPath() const override { return dir_; }
  std::string temporaryCachePath() const override { return dir_; }

 private:
  std::string dir_;
};

TEST_F(FlowTest, CaptureShareTakesTheWholeScreen) {
  scene.reset();
  SceneOptions options;
  options.screenWidth = 1080;
  options.screenHeight = 1920;
  scene = std::make_unique<PuzzleScene>(levels.root(), options);
  scene->world.Service<engine::RenderContext>().device = &device;
  scene->world.Service<engine::Devices>().Set<platform::Paths>(
      std::make_shared<FolderPaths>(levels.root().string()));
  engine::GameObject* camera = scene->world.CreateObject("CaptureCamera");
  // Switched off so that it draws nothing in ordinary frames; the capture uses it on demand.
  camera->AddComponent<engine::Camera>()->SetEnabled(false);
  auto* capturing =
      scene->world.CreateObject("ImageCapturing")->AddComponent<game::ImageCapturing>();
  capturing->captureCamera = camera->GetComponent<engine::Camera>();
  gc().imageCapturing = capturing;
  // The texture already has the screen's size before any frame has run, which is why the screen
  // options and the render device are set before the component is added.
  EXPECT_EQ(capturing->renderTexture->width(), 1080);
  EXPECT_EQ(capturing->renderTexture->height(), 1920);

  scene->Play(5);
  gc().CaptureShare();
  EXPECT_TRUE(device.pngsWritten.empty()) << "the capture waits for the end of the frame";
  scene->Idle();
  ASSERT_EQ(device.pngsWritten.size(), 1u);
  EXPECT_EQ(device.pngsWritten[0], levels.root().string() + "/shared img.png");
  // The capture must let go of the texture afterwards, or the camera would go on pointing at it.
  EXPECT_FALSE(capturing->captureCamera->targetTexture);

  // The rectangle is 63 wide and full height, so width alone rules it out; the count stays at the
  // one picture from before.
  capturing->TakeLevelScreenshot({0, 0, 63, 1920});  // too narrow to share
  scene->Idle();
  EXPECT_EQ(device.pngsWritten.size(), 1u);
}

}  // namespace
}  // namespace puzzle_test
