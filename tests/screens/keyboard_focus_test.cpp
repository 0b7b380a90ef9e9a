// The keyboard on the real first scene: Tab and the arrows move a visible focus between the
// buttons a finger could press, Enter presses the focused one as a tap does, and a dialog over a
// screen keeps the focus among its own buttons.
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/keyboard_focus.h"
#include "first_scene_fixture.h"
#include "game/consent/consent_panel.h"

namespace screens_test {
namespace {

using engine::NavigationKey;

class KeyboardFocusTest : public FirstSceneTest {
 protected:
  engine::KeyboardFocus& focus() { return world().Service<engine::KeyboardFocus>(); }
  void Press(NavigationKey key) {
    world().input().Navigate(key);
    Frames(1);
  }
  std::string Focused() {
    engine::Button* button = focus().focused();
    return button ? button->gameObject().name : "";
  }
  // The ring's line, and whether it lies round the focused button: centred on it, clear of its
  // rectangle on every side.
  bool RingRoundTheFocus() {
    engine::LineRenderer* ring = nullptr;
    for (auto* line : world().FindObjectsOfType<engine::LineRenderer>())
      if (line->sortingOrder == engine::KeyboardFocus::kSortingOrder + 1) ring = line;
    if (!ring || ring->positionCount() == 0 || !focus().focused()) return false;
    engine::Vec2 corners[4];
    engine::RectTransform::Of(focus().focused()->gameObject()).GetWorldCorners(corners);
    engine::Vec2 low = ring->GetPosition(0).xy(), high = low;
    for (const engine::Vec3& p : ring->positions()) {
      low = {std::min(low.x, p.x), std::min(low.y, p.y)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    const engine::Vec2 centre = (low + high) / 2, button = (corners[0] + corners[2]) / 2;
    return (centre - button).Length() < 0.01f && low.x < corners[0].x && low.y < corners[0].y &&
           high.x > corners[2].x && high.y > corners[2].y;
  }
};

TEST_F(KeyboardFocusTest, TabAndTheArrowsMoveAVisibleFocusAndEnterPressesIt) {
  Launch();
  EXPECT_EQ(Focused(), "");
  Press(NavigationKey::Next);
  EXPECT_EQ(Focused(), "PlayButton") << "reading order: the play button first";
  EXPECT_TRUE(RingRoundTheFocus());
  Press(NavigationKey::Next);
  EXPECT_EQ(Focused(), "SettingButton");
  Press(NavigationKey::Right);
  EXPECT_EQ(Focused(), "LevelsButton");
  Press(NavigationKey::Right);
  EXPECT_EQ(Focused(), "LevelsButton") << "nothing further that way";
  Press(NavigationKey::Up);
  EXPECT_EQ(Focused(), "PlayButton");
  Press(NavigationKey::Previous);
  EXPECT_EQ(Focused(), "LevelsButton") << "Shift+Tab wraps round backwards";
  EXPECT_TRUE(RingRoundTheFocus());

  Press(NavigationKey::Press);
  EXPECT_FALSE(list().showing) << "the press pulses first, as a tap does";
  Seconds(1.5f);
  EXPECT_TRUE(list().showing);

  // On the list the menu's buttons are out of reach; a press of the pointer ends the focus.
  Press(NavigationKey::Next);
  ASSERT_NE(Focused(), "");
  EXPECT_NE(Focused(), "LevelsButton");
  world().input().MouseDown({10, 10});
  Frames(1);
  world().input().MouseUp({10, 10});
  Frames(1);
  EXPECT_EQ(Focused(), "");
  EXPECT_FALSE(RingRoundTheFocus());
}

TEST_F(KeyboardFocusTest, ADialogKeepsTheFocusAmongItsOwnButtons) {
  Launch({.consentChosen = false});
  ASSERT_TRUE(game::ConsentPanel::instance->isOpen());
  std::set<std::string> reached;
  for (int i = 0; i < 12; ++i) {
    Press(NavigationKey::Next);
    reached.insert(Focused());
  }
  EXPECT_FALSE(reached.count("PlayButton")) << "the menu under the panel is out of reach";
  EXPECT_FALSE(reached.count("LevelsButton"));
  EXPECT_TRUE(reached.count("AcceptButton")) << "the panel's own buttons";
  while (Focused() != "AcceptButton") Press(NavigationKey::Next);
  Press(NavigationKey::Press);
  Seconds(0.5f);
  EXPECT_FALSE(game::ConsentPanel::instance->isOpen());
  EXPECT_TRUE(game::Consent::Chosen());
}

}  // namespace
}  // namespace screens_test
