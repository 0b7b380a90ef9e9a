// The rate prompt: its milestones 6, 16 and 51, each once, never after rating; the dialog that
// cannot be closed in its first second; the rate button.
#include <algorithm>
#include <optional>
#include <string>

#include "windialog/win_dialog_world.h"

namespace windialog_test {
namespace {

using game::RateController;

class RatePromptTest : public WinDialogTest {
 protected:
  game::RatePopup& popup() { return *scene->scene.ratePopup; }
  bool PromptShown() { return popup().gameObject().activeSelf(); }
  bool PanelShown() { return scene->ui->panelPopup->gameObject().activeSelf(); }

  // Wins `level` and waits until the prompt opens (true) or 1.5 s have passed (false).
  bool WinAndWaitForPrompt(int level) {
    // The state is checked before every frame, so a true result comes back right after the frame
    // that opened the prompt. Tests count the prompt's first second from there. The 90 frames are
    // 1.5 s at 60 a second, twice the 0.75 s at which the prompt is due.
    scene->WinLevel(level);
    for (int i = 0; i < 90; ++i) {
      if (PromptShown()) return true;
      scene->Frames(1);
    }
    return false;
  }
  // Closes the win dialog the way its next button does, and waits for the curtain.
  void LeaveTheWinDialog() {
    scene->scene.winPopup->OnClickNextLevel();
    scene->Seconds(1);
  }
};

// The stored level is the won level plus one: winning 5 stores 6. A win prompts when that number
// is a milestone, is above the stored one and the player has not rated. With 51 stored, winning 15
// gives 16, which is lower, so nothing is shown or stored.
struct MilestoneCase {
  const char* name;
  int rateLevel;                 // stored before the win
  // No value leaves the key out of the store, which is a different case from a stored 0. Both
  // still allow the prompt, as does 2; of the values tried here, 1 alone counts as rated.
  std::optional<int> rateValue;  // the stored "HasRateKey", when there is one
  int won;
  bool prompts;
  int rateLevelAfter;
};

TEST_F(RatePromptTest, ThePromptIsDueAtEachMilestoneUntilThePlayerRates) {
  for (const MilestoneCase& c : {
           MilestoneCase{"fresh progress, won 5", 0, {}, 5, true, 6},
           MilestoneCase{"5 again", 6, {}, 5, false, 6},
           MilestoneCase{"won 15", 6, 0, 15, true, 16},
           MilestoneCase{"won 15, rated", 6, 1, 15, false, 6},
           MilestoneCase{"won 6 is no milestone", 0, {}, 6, false, 0},
           MilestoneCase{"won 50", 16, {}, 50, true, 51},
           MilestoneCase{"a stored 2 is not rated", 16, 2, 50, true, 51},
           MilestoneCase{"a smaller milestone later", 51, {}, 15, false, 51},
       }) {
    SCOPED_TRACE(c.name);
    // The clear comes first, as it would wipe what the following lines store. The scene is built
    // after them, so it starts from the case's values.
    store->DeleteAll();
    SectionSettings::FirstOpen(false);
    store->SetInt(RateController::RateLevelKey, c.rateLevel);
    if (c.rateValue) store->SetInt(RateController::HasRateKey, *c.rateValue);
    Build();
    scene->WinLevel(c.won);
    scene->Seconds(0.2f);
    EXPECT_EQ(RateController::RateLevel(), c.rateLevel) << "not checked before 0.25 s";
    // The file name is taken before the records are cleared, so `asked` sees only loads made from
    // here on, around the check and while the prompt waits.
    const std::string box = popup().container->GetComponent<engine::Image>()->spriteFile();
    device->ClearRecords();
    // This reaches 0.25 s after the win, plus two frames of 1/60 s as a margin for frame steps:
    // about 0.283 s in all.
    scene->Seconds(0.05f + 2 / 60.f);
    EXPECT_EQ(RateController::RateLevel(), c.rateLevelAfter) << "stored at the check";
    EXPECT_FALSE(PromptShown()) << "not before 0.75 s";
    auto asked = [&] {
      return std::any_of(device->loads.begin(), device->loads.end(),
                         [&](const auto& load) { return load.file == box; });
    };
    EXPECT_EQ(asked(), c.prompts) << "its box is made while the prompt waits";
    // About 0.733 s after the win, just short of 0.75; the 0.1 s further down leads to about 0.833
    // s, past it.
    scene->Seconds(0.45f);
    EXPECT_FALSE(PromptShown()) << "not before 0.75 s";
    scene->Seconds(0.1f);
    EXPECT_EQ(PromptShown(), c.prompts);
    EXPECT_EQ(PanelShown(), c.prompts);
  }
}

// Over one player's life each milestone prompts once, whatever is replayed.
TEST_F(RatePromptTest, EachMilestonePromptsOnce) {
  int prompts = 0;
  // The stored level goes 0 to 6 at the first 5, to 16 at the first 15 and to 51 at the first 50.
  // Every other win in the list gives a number no higher than the stored one, which leaves three
  // prompts.
  for (int won : {5, 5, 15, 5, 15, 50, 15, 50}) {
    SCOPED_TRACE("won " + std::to_string(won));
    if (WinAndWaitForPrompt(won)) {
      ++prompts;
      // Past the first second, in which OnClose would be refused and the prompt would stay up for
      // the next win.
      scene->Seconds(1.1f);
      popup().OnClose();
      EXPECT_FALSE(PromptShown());
    }
    LeaveTheWinDialog();
  }
  EXPECT_EQ(prompts, 3);
  EXPECT_EQ(RateController::RateLevel(), 51);
}

TEST_F(RatePromptTest, TheCloseIsRefusedDuringTheFirstSecond) {
  ASSERT_TRUE(WinAndWaitForPrompt(5));
  scene->Seconds(0.55f);
  EXPECT_FLOAT_EQ(popup().container->transform().localScale().x, 1) << "the box has grown";
  scene->Seconds(0.35f);  // 0.9 s
  popup().OnClose();
  EXPECT_TRUE(PromptShown()) << "refused at 0.9 s";
  scene->Seconds(0.2f);  // 1.1 s
  popup().OnClose();
  EXPECT_FALSE(PromptShown());
  EXPECT_FLOAT_EQ(popup().container->transform().localScale().x, 0);
  // The permission to close is withdrawn again by the close, so it does not carry over to a later
  // opening.
  EXPECT_FALSE(popup().allowClickClose);
  scene->Seconds(0.25f);
  EXPECT_FALSE(PanelShown()) << "the dimming panel fades out and hides";
}

TEST_F(RatePromptTest, RatingOpensTheStorePageAndEndsThePrompts) {
  ASSERT_TRUE(WinAndWaitForPrompt(5));
  scene->Seconds(1.1f);
  popup().OnRateButtonClick();
  EXPECT_TRUE(RateController::HasRate());
  EXPECT_EQ(store->GetInt(RateController::HasRateKey, 0), 1);
  // This one is an ASSERT because the next line reads the first element.
  ASSERT_EQ(scene->urlOpener->urls.size(), 1u);
  EXPECT_EQ(scene->urlOpener->urls[0], GAME_STORE_URL);
  EXPECT_EQ(Lines("Rate"), 1u);
  EXPECT_FALSE(PromptShown()) << "closable by now, so the rate button closes it";
  LeaveTheWinDialog();

  // Winning 15 with 6 stored would prompt an unrated player, so the refusal comes from the rating
  // alone. The stored level stays at 6 too, since a rated player's milestone is not recorded.
  EXPECT_FALSE(WinAndWaitForPrompt(15)) << "never again once rated";
  EXPECT_EQ(RateController::RateLevel(), 6);
}

// Rate pressed in the first second: stored and opened, but the close inside it is refused.
TEST_F(RatePromptTest, RatingDuringTheFirstSecondLeavesTheDialogOpen) {
  ASSERT_TRUE(WinAndWaitForPrompt(5));
  scene->Seconds(0.5f);
  popup().OnRateButtonClick();
  EXPECT_TRUE(RateController::HasRate());
  EXPECT_EQ(scene->urlOpener->urls.size(), 1u);
  EXPECT_TRUE(PromptShown());
  // 1.1 s after the opening, when a close is accepted again.
  scene->Seconds(0.6f);
  popup().OnClose();
  EXPECT_FALSE(PromptShown());
}

// The check and the opening are hosted by the rate controller: a player who leaves the win
// dialog at once still gets the prompt, over the next screen.
TEST_F(RatePromptTest, ThePromptOpensEvenWhenTheWinDialogClosedFirst) {
  scene->WinLevel(5);
  scene->scene.winPopup->OnClickSelectLevel();
  scene->Seconds(0.6f);
  EXPECT_FALSE(scene->scene.winPopup->gameObject().activeSelf());
  EXPECT_FALSE(PromptShown());
  // 0.8 s after the win, past the 0.75 s at which the prompt is due.
  scene->Seconds(0.2f);
  EXPECT_TRUE(PromptShown());
  EXPECT_TRUE(scene->list->showing);
}

TEST_F(RatePromptTest, ThePromptDrawsOverTheConfetti) {
  ASSERT_TRUE(WinAndWaitForPrompt(5));
  scene->Seconds(0.5f);
  for (auto& fx : scene->scene.winPopup->fxWin) fx->Play();  // confetti in flight
  scene->Seconds(0.3f);
  // Just one frame is recorded, so the box is expected exactly once.
  device->ClearRecords();
  scene->Frames(1);
  auto confetti = device->DrawsOfFile(scene->scene.winPopup->fxWin[0]->spriteFile());
  auto box = device->DrawsOfFile(popup().container->GetComponent<engine::Image>()->spriteFile());
  ASSERT_FALSE(confetti.empty());
  ASSERT_EQ(box.size(), 1u);
  // The comparison is between the addresses of the draw records: a lower one was drawn earlier. It
  // holds as long as the device keeps its records in drawing order in one contiguous block.
  for (const auto* draw : confetti) EXPECT_LT(draw, box[0]) << "confetti drawn over the prompt";
}

TEST_F(RatePromptTest, TheDialogsButtonsAreWired) {
  ASSERT_TRUE(WinAndWaitForPrompt(5));
  scene->Seconds(1.1f);
  engine::GameObject& box = *popup().container;
  auto tap = [&](const char* name) {
    for (engine::Transform* child : box.transform().children())
      if (child->gameObject().name == name) {
        // Corners 0 and 2 are opposite each other, so their mean is the button's centre. It goes
        // through the main camera to the screen position that the mouse input expects.
        engine::Vec2 corners[4];
        engine::RectTransform::Of(child->gameObject()).GetWorldCorners(corners);
        const engine::Vec2 mid = (corners[0] + corners[2]) / 2;
        const engine::Vec3 p =
            engine::Camera::main(scene->world)->WorldToScreenPoint({mid.x, mid.y, 0});
        scene->world.input().MouseDown({p.x, p.y});
        // A frame passes between press and release, so the scene sees the button held down before
        // it is let go.
        scene->Frames(1);
        scene->world.input().MouseUp({p.x, p.y});
        scene->Seconds(0.2f);
        return;
      }
    ADD_FAILURE() << "no " << name;
  };
  tap("CloseButton");
  EXPECT_FALSE(PromptShown());
  EXPECT_TRUE(scene->urlOpener->urls.empty());

  // The first prompt stored 6, and winning 5 again would then not prompt. Setting the level back
  // to 0 makes the milestone due once more.
  store->SetInt(RateController::RateLevelKey, 0);
  LeaveTheWinDialog();
  ASSERT_TRUE(WinAndWaitForPrompt(5));
  scene->Seconds(1.1f);
  tap("RateButton");
  EXPECT_EQ(scene->urlOpener->urls.size(), 1u);
  EXPECT_FALSE(PromptShown());
}

}  // namespace
}  // namespace windialog_test
