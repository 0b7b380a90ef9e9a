// The win dialog: its timeline, what next, replay and the level list load for the won level with
// their interstitial requests, the win-all flag, its buttons, and a close that resets it.
#include <algorithm>
#include <string>

#include "windialog/win_dialog_world.h"

namespace windialog_test {
namespace {

using State = GameController::State;

// The helpers go through `scene` on each call because Build() destroys the world and makes a new
// one. A reference kept from popup() or Child() dangles after the next Build(), so the looping
// tests fetch them again in each case.
class WinPopupTest : public WinDialogTest {
 protected:
  game::WinPopup& popup() { return *scene->scene.winPopup; }
  double Now() const { return scene->world.clock().time; }

  // The dialog is closed the way its Closed state says.
  void ExpectClosed() {
    EXPECT_FALSE(popup().gameObject().activeSelf());
    // Being inactive is not enough: alpha and button scales must be back at 0 too, or the next
    // opening would start from a dialog already revealed.
    EXPECT_FLOAT_EQ(popup().container->alpha(), 0);
    EXPECT_FLOAT_EQ(scene->ScaleOf(popup().nextButton), 0);
    EXPECT_FLOAT_EQ(scene->ScaleOf(popup().shareButton), 0);
    EXPECT_FALSE(scene->scene.captureCanvas->activeSelf());
  }

  // A tap on the centre of a UI element, after its press pulse has passed.
  void Tap(engine::GameObject& element) {
    engine::Vec2 corners[4];
    engine::RectTransform::Of(element).GetWorldCorners(corners);
    // Corners 0 and 2 are diagonally opposite, so their average is the centre whatever the
    // element's pivot.
    const engine::Vec2 mid = (corners[0] + corners[2]) / 2;
    const engine::Vec3 screen =
        engine::Camera::main(scene->world)->WorldToScreenPoint({mid.x, mid.y, 0});
    // Press and release each get a frame of their own, since Frames() ends by starting a new input
    // frame; the update thus sees a press first and a release after it.
    scene->world.input().MouseDown({screen.x, screen.y});
    scene->Frames(1);
    scene->world.input().MouseUp({screen.x, screen.y});
    scene->Frames(1);
    scene->Seconds(0.15f);
  }
  // Searches direct children only. A missing name fails the test without stopping it, and the
  // parent is returned so the caller still holds a valid reference.
  engine::GameObject& Child(engine::GameObject& parent, const std::string& name) {
    for (engine::Transform* child : parent.transform().children())
      if (child->gameObject().name == name) return child->gameObject();
    ADD_FAILURE() << "no " << name;
    return parent;
  }
};

TEST_F(WinPopupTest, TheTimelineRevealsTheButtonsOneAfterTheOther) {
  scene->WinLevel(5);
  // WinLevel returns in the frame the dialog opened, so times measured from here are times on the
  // dialog's own timeline.
  const double opened = Now();
  int jingles = 0;
  for (const auto& e : scene->audio->EventsOf(0, backends::headless::AudioCall::OneShot))
    for (const auto& clip : scene->sound->listDialogWin) jingles += e.clip == clip->file();
  EXPECT_EQ(jingles, 1) << "a jingle as the dialog opens";
  engine::Transform& level = scene->controller->currentLevel->transform();
  // Read before the level moves: focusWin travels with the level, and the landing check below
  // needs its offset at the starting place and scale.
  const engine::Vec3 focus = scene->controller->currentLevel->focusWin->position();
  const engine::Vec3 board = popup().boardShowLevel->position();
  const float plane = level.position().z;
  // -1 means not seen yet, so each condition in the loop stores only the first frame in which it
  // holds.
  double nextGrows = -1, shareGrows = -1, opaque = -1, inPlace = -1, landed = -1, crossAds = -1;
  // The log may already hold such lines, so the loop looks for a count above this one, not above
  // zero.
  size_t crossAdsBefore = Lines("ShowCrossAds");
  while (Now() - opened < 1.2) {
    scene->Frames(1);
    const double t = Now() - opened;
    if (nextGrows < 0 && scene->ScaleOf(popup().nextButton) > 0) nextGrows = t;
    if (shareGrows < 0 && scene->ScaleOf(popup().shareButton) > 0) shareGrows = t;
    if (opaque < 0 && popup().container->alpha() >= 1) opaque = t;
    // The exact comparison with 1 is met only once both tweens have written their end value, not
    // while they are merely close.
    if (inPlace < 0 && scene->ScaleOf(popup().nextButton) == 1 &&
        scene->ScaleOf(popup().shareButton) == 1)
      inPlace = t;
    if (landed < 0 && level.localScale().x == game::WinPopup::BoardScale) landed = t;
    if (crossAds < 0 && Lines("ShowCrossAds") > crossAdsBefore) crossAds = t;
    if (t < 0.5) {
      EXPECT_FALSE(popup().fxWin[0]->isPlaying()) << "effects before the landing";
    }
  }
  // Three frames are 0.05 s, so a button due at 0.5 may be first seen growing anywhere from 0.5 to
  // 0.55.
  constexpr double kFrames = 3.0 / 60;  // the wait's own frame and the tween's first step
  EXPECT_GE(crossAds, 0.1);
  EXPECT_LE(crossAds, 0.1 + kFrames);
  EXPECT_GE(nextGrows, 0.5);
  EXPECT_LE(nextGrows, 0.5 + kFrames);
  EXPECT_GE(shareGrows, 0.75);
  EXPECT_LE(shareGrows, 0.75 + kFrames);
  // The clock is a sum of 1/60 steps, so a time due at 1.0 can come out a hair below it.
  EXPECT_GE(opaque, 1.0 - 1e-4);
  EXPECT_LE(opaque, 1.0 + kFrames);
  EXPECT_GE(landed, 0.5);
  EXPECT_LE(landed, 0.5 + kFrames);
  EXPECT_LE(inPlace, 1.0 + kFrames);
  // The level is placed so that its scaled focus point falls on the board's centre: with the board
  // at x = 0 and the focus at x = 1, the level ends at x = -0.9.
  EXPECT_NEAR(level.position().x, board.x - 0.9f * focus.x, 1e-4);
  EXPECT_NEAR(level.position().y, board.y - 0.9f * focus.y, 1e-4);
  EXPECT_NEAR(level.position().z, plane, 1e-4) << "the level stays in the canvas plane";
  // An effect may have stopped emitting by 1.2 s while its particles are still alive, so either
  // counts as having been played.
  for (const auto& fx : popup().fxWin) EXPECT_TRUE(fx->isPlaying() || fx->particleCount() > 0);
  EXPECT_FALSE(popup().tittle->text.empty());
  EXPECT_NE(
      std::find(popup().tittleRandoms.begin(), popup().tittleRandoms.end(), popup().tittle->text),
      popup().tittleRandoms.end());
}

TEST_F(WinPopupTest, ItsTextsAreRenderedAtTheWinBeforeItOpens) {
  // The steps of WinLevel are repeated by hand because the checks belong between DOWin and the
  // next frame, which WinLevel would run past.
  scene->gamePlay->OnOpen();
  scene->controller->LoadLevel(5);
  scene->Frames(1);
  scene->controller->currentState = GameController::State::Winning;
  // Cleared right before DOWin, and no frame runs before the checks, so only texts rendered by
  // that call itself can satisfy them.
  device->texts.clear();
  scene->controller->DOWin();
  const std::string title = popup().tittle->text;
  auto rendered = [&](const std::string& text) {
    return std::any_of(device->texts.begin(), device->texts.end(),
                       [&](const auto& t) { return t.text == text; });
  };
  EXPECT_TRUE(rendered(title)) << "the title, picked at the win";
  // `true` includes inactive objects; the dialog is still closed here and its texts would
  // otherwise be skipped.
  for (engine::Text* text : popup().gameObject().GetComponentsInChildren<engine::Text>(true)) {
    if (!text->text.empty()) {
      EXPECT_TRUE(rendered(text->text)) << text->text;
    }
  }
  for (int i = 0; i < 240 && !popup().gameObject().activeSelf(); ++i) scene->Frames(1);
  ASSERT_TRUE(popup().gameObject().activeSelf());
  EXPECT_EQ(popup().tittle->text, title) << "the title rendered is the one shown";
}

struct WonCase {
  int won;
  int inDialog;  // currentLevelID while the dialog is open
  // Wins of 139 and 140 both leave currentLevelID at 140, yet replay must load a different level
  // for each; this flag is what differs between the two.
  bool playBeforeLastLevel;
  bool winAll;
  const char* next;  // the level next loads; "" for the level list
  size_t nextAds;    // "NextButtonClick" requests
  const char* replay;
  size_t replayAds;  // "ReplayButtonClick" requests
};

// The first level, an ordinary one, the last but one and the last. The order matters: Build()
// keeps the preference store, so the row that sets the win-all flag has to come after those
// expecting it unset.
constexpr WonCase kWonCases[] = {
    {1, 2, false, false, "Level_2", 0, "Level_1", 0},
    {5, 6, false, false, "Level_6", 1, "Level_5", 1},
    {139, 140, true, false, "Level_140", 1, "Level_139", 1},
    {140, 140, false, true, "", 0, "Level_140", 1},
};

TEST_F(WinPopupTest, NextLoadsTheLevelAfterTheWonOneOrTheListAfterTheLast) {
  for (const WonCase& c : kWonCases) {
    SCOPED_TRACE("won level " + std::to_string(c.won));
    Build();
    scene->WinLevel(c.won);
    EXPECT_EQ(scene->controller->currentLevelID, c.inDialog);
    EXPECT_EQ(scene->controller->playBeforeLastLevel, c.playBeforeLastLevel);
    EXPECT_EQ(SectionSettings::IsWinAll(), c.winAll) << "the win-all flag only after level 140";
    scene->Seconds(1);
    // Drops lines logged up to the win, so the counts below cover only what the click requests.
    log->Clear();
    popup().OnClickNextLevel();
    scene->Seconds(0.3f);
    EXPECT_TRUE(popup().gameObject().activeSelf()) << "the move waits behind the curtain";
    scene->Seconds(0.2f);
    EXPECT_EQ(Lines("NextButtonClick"), c.nextAds);
    EXPECT_EQ(Lines("ReplayButtonClick"), 0u);
    ExpectClosed();
    if (*c.next) {
      EXPECT_EQ(scene->LoadedLevel(), c.next);
      EXPECT_TRUE(scene->gamePlay->gameObject().activeSelf());
      EXPECT_EQ(scene->controller->currentState, State::Play);
      EXPECT_FALSE(scene->list->showing);
    } else {
      EXPECT_TRUE(scene->list->showing);
      EXPECT_TRUE(scene->list->container->activeSelf());
      EXPECT_FALSE(scene->gamePlay->gameObject().activeSelf());
      scene->Seconds(2.5f);  // the music's crossfade
      EXPECT_TRUE(scene->Playing(scene->sound->listMusicSelectLevel));
    }
  }
}

TEST_F(WinPopupTest, ReplayLoadsTheWonLevelAgain) {
  // currentLevelID has already moved on when the dialog is open (6 after winning 5), so replay has
  // to step back, except after 140, where it stayed.
  for (const WonCase& c : kWonCases) {
    SCOPED_TRACE("won level " + std::to_string(c.won));
    Build();
    scene->WinLevel(c.won);
    scene->Seconds(1);
    log->Clear();
    popup().OnClickReplayLevel();
    scene->Seconds(0.5f);
    EXPECT_EQ(scene->LoadedLevel(), c.replay);
    EXPECT_EQ(Lines("ReplayButtonClick"), c.replayAds);
    EXPECT_EQ(Lines("NextButtonClick"), 0u);
    EXPECT_TRUE(scene->gamePlay->gameObject().activeSelf());
    EXPECT_EQ(scene->controller->currentState, State::Play);
    ExpectClosed();
  }
}

TEST_F(WinPopupTest, TheLevelListOpensNearTheNextLevelWithoutAnInterstitial) {
  scene->WinLevel(5);
  scene->Seconds(1);
  log->Clear();
  popup().OnClickSelectLevel();
  // Checked before any frame runs, so the hiding must happen inside the click and not behind the
  // curtain.
  EXPECT_TRUE(log->Contains("HideCrossAds")) << "the promotion hides at once";
  scene->Seconds(0.5f);
  EXPECT_TRUE(scene->list->showing);
  EXPECT_FALSE(scene->controller->currentLevelObject) << "the level is destroyed";
  ExpectClosed();
  scene->Seconds(2.5f);
  EXPECT_TRUE(scene->Playing(scene->sound->listMusicSelectLevel));
  for (const char* position : {"NextButtonClick", "ReplayButtonClick", "BackButtonClick"})
    EXPECT_EQ(Lines(position), 0u) << position;
  // The id stays on the level after the won one, although the level object itself is gone.
  EXPECT_EQ(scene->controller->currentLevelID, 6);
}

// Closed within its first second, the dialog stops its reveal: it stays transparent with its
// buttons at 0, and the steps it hosts are dropped.
TEST_F(WinPopupTest, AnEarlyCloseStopsTheReveal) {
  // One close per stage of the reveal: before the promotion at 0.1, before next grows at 0.5,
  // between next and share at 0.75, and before the dialog is opaque at 1.0.
  for (float closeAt : {0.05f, 0.3f, 0.6f, 0.9f}) {
    SCOPED_TRACE(closeAt);
    Build();
    scene->WinLevel(5);
    const size_t crossAds = Lines("ShowCrossAds");
    scene->Seconds(closeAt);
    popup().OnClose();
    // Longer than the whole reveal, so a step that survived the close would have run by now and
    // shown up in the checks.
    scene->Seconds(1.5f);
    ExpectClosed();
    // For later closes the promotion may rightly have been requested already, so only the earliest
    // case can expect an unchanged count.
    if (closeAt < game::WinPopup::CrossAdsDelay) {
      EXPECT_EQ(Lines("ShowCrossAds"), crossAds) << "the dialog's delays end with it";
    }
    popup().OnOpen();
    // Well before next is due at 0.5, so a scale above 0 here would be left over from the first
    // opening.
    scene->Seconds(0.25f);
    EXPECT_FLOAT_EQ(scene->ScaleOf(popup().nextButton), 0) << "reopened from scale 0";
    EXPECT_LT(popup().container->alpha(), 0.5f) << "reopened with a fade-in";
  }
}

TEST_F(WinPopupTest, EveryButtonDoesWhatTheScreenMapSays) {
  struct ButtonCase {
    const char* button;
    std::string level;  // loaded afterwards; "" when the list opened instead
    size_t shares;
  };
  // Level 7: no rate prompt covers the dialog.
  for (const ButtonCase& c :
       {ButtonCase{"NextButton", "Level_8", 0}, ButtonCase{"ReplayButton", "Level_7", 0},
        ButtonCase{"LevelsButton", "", 0}, ButtonCase{"ShareButton", "Level_7", 1}}) {
    SCOPED_TRACE(c.button);
    Build();
    scene->WinLevel(7);
    // Past the end of the reveal, so the buttons have their full size when their corners are
    // measured for the tap.
    scene->Seconds(1.1f);
    // A real tap through the input, so the button's wiring is tested too; the other tests call the
    // handlers directly.
    Tap(Child(popup().gameObject(), c.button));
    scene->Seconds(0.6f);
    EXPECT_EQ(scene->shareSheet->shares.size(), c.shares);
    if (c.shares) {
      EXPECT_TRUE(popup().gameObject().activeSelf()) << "sharing leaves the dialog open";
      continue;
    }
    EXPECT_FALSE(popup().gameObject().activeSelf());
    // LoadedLevel() gives "" when no level exists, so the empty string in the table checks both
    // that the level is gone and, below, that the list shows.
    EXPECT_EQ(scene->LoadedLevel(), c.level);
    EXPECT_EQ(scene->list->showing, c.level.empty());
  }
}

}  // namespace
}  // namespace windialog_test
