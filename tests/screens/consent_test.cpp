// The consent panel of the real first scene: it asks at the first launch over the first level,
// before anything is recorded or requested; the choice is stored, honoured by analytics and the
// ad SDK, and changeable from the settings group.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/devices.h"
#include "first_scene_fixture.h"
#include "game/consent/consent_panel.h"
#include "services/analytics/analytics_service.h"

namespace screens_test {
namespace {

using game::Consent;
using game::ConsentChoice;

class ConsentTest : public FirstSceneTest {
 protected:
  game::ConsentPanel& panel() { return *game::ConsentPanel::instance; }
  engine::GameObject& PanelButton(const char* name) {
    return *Find(std::string("ConsentCanvas/ConsentPanel/Container/Box/") + name);
  }
  // The records the game's event log holds.
  int Recorded() {
    auto* paths = world().Service<engine::Devices>().Get<platform::Paths>();
    std::ifstream in(services::EventLogFile(*paths));
    int lines = 0;
    for (std::string line; std::getline(in, line);) lines += !line.empty();
    return lines;
  }
  // Plays level `level` from the menu: its load event is one analytics record.
  void PlayFromMenu() {
    Tap(*Find("GameCanvas/MainMenu/PlayButton"));
    Seconds(1.2f);
    ASSERT_EQ(gc().currentState, State::Play);
  }
};

TEST_F(ConsentTest, TheFirstLaunchAsksOverTheFirstLevelAndRecordsNothingBeforeTheChoice) {
  Launch({.firstOpen = true, .consentChosen = false});
  Seconds(1);
  ASSERT_TRUE(panel().isOpen());
  EXPECT_TRUE(gc().currentLevel) << "the first level opens underneath";
  EXPECT_EQ(gc().currentState, State::Play);
  EXPECT_EQ(Recorded(), 0) << "the level's load event was not recorded";
  EXPECT_FALSE(ads->personalised.has_value()) << "the ad SDK may request nothing yet";

  // Both switches start off; a stroke on the level under the panel starts nothing.
  EXPECT_EQ(panel().analyticsSwitch->sprite, panel().switchOff);
  EXPECT_EQ(panel().adsSwitch->sprite, panel().switchOff);
  Tap({360, 1100});
  EXPECT_FALSE(gc().isMousePressed);
  world().input().Back();
  Frames(1);
  EXPECT_TRUE(panel().isOpen()) << "back waits for a choice";

  Tap(PanelButton("AcceptButton"));
  Seconds(0.3f);
  EXPECT_FALSE(panel().isOpen());
  EXPECT_TRUE(Consent::Chosen());
  EXPECT_EQ(Consent::Choice(), (ConsentChoice{true, true}));
  EXPECT_EQ(ads->personalised, true);
  gc().LoadLevel(1);
  Seconds(0.2f);
  EXPECT_GE(Recorded(), 1) << "with consent, the next load is recorded";
}

TEST_F(ConsentTest, ARefusalIsStoredAndHonouredAcrossLaunches) {
  Launch({.firstOpen = true, .consentChosen = false});
  Tap(PanelButton("RefuseButton"));
  Seconds(0.3f);
  EXPECT_EQ(Consent::Choice(), (ConsentChoice{false, false}));
  EXPECT_EQ(ads->personalised, false) << "ads are requested non-personalised";
  gc().LoadLevel(2);
  Seconds(0.2f);
  EXPECT_EQ(Recorded(), 0);

  ads->personalised.reset();
  Launch({.consentChosen = false});  // the stored choice, not a fresh one
  EXPECT_FALSE(panel().isOpen()) << "asked once";
  PlayFromMenu();
  EXPECT_EQ(Recorded(), 0) << "nothing recorded after a refusal";
  EXPECT_EQ(ads->personalised, false);
}

TEST_F(ConsentTest, TheSettingsGroupReopensTheChoiceWithItsSwitches) {
  Launch();
  ASSERT_FALSE(panel().isOpen());
  Tap(*Find("GameCanvas/MainMenu/SettingButton"));
  Seconds(0.7f);
  Tap(*Find("GameCanvas/MainMenu/ConsentButton"));
  Seconds(0.2f);
  ASSERT_TRUE(panel().isOpen());
  EXPECT_EQ(panel().adsSwitch->sprite, panel().switchOn) << "the stored choice";

  Tap(PanelButton("AdsSwitch"));
  Seconds(0.2f);
  EXPECT_EQ(panel().adsSwitch->sprite, panel().switchOff);
  EXPECT_EQ(Consent::Choice(), (ConsentChoice{true, true})) << "nothing stored before saving";
  Tap(PanelButton("SaveButton"));
  Seconds(0.2f);
  EXPECT_FALSE(panel().isOpen());
  EXPECT_EQ(Consent::Choice(), (ConsentChoice{true, false}));
  EXPECT_EQ(ads->personalised, false);

  Tap(*Find("GameCanvas/MainMenu/ConsentButton"));
  Seconds(0.2f);
  world().input().Back();
  Frames(1);
  EXPECT_FALSE(panel().isOpen()) << "back closes it unchanged";
  EXPECT_TRUE(ui().settingGroupShowing) << "the press went to the panel only";
}

}  // namespace
}  // namespace screens_test
