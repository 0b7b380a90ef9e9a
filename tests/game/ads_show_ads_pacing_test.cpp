// ShowAds' interstitial pacing on GlobalVariable::timerad: the pause after creation, after a
// close, after a rewarded request and after a reward; a switched-off pause; a request with
// nothing ready turning into a load; a timerad changed while a pause runs.
#include <gtest/gtest.h>

#include "ads_support.h"

namespace ads_test {
namespace {

// Asks for an interstitial so that the attempt runs at game time `t`; true when it showed one.
bool RequestAt(AdsScene& scene, double t) {
  scene.StepUntilJustBefore(t);
  size_t before = scene.ads->Count("ShowInterstitial");
  scene.ads->interstitialReady = true;
  scene.bridge->ShowInterstitial();
  scene.Frames(1);
  return scene.ads->Count("ShowInterstitial") > before;
}

struct PauseCase {
  const char* name;
  double requestAt;
  bool shown;
};

class PauseAfterCreation : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseAfterCreation, BlocksUntilTimeradHasPassed) {
  AdsScene scene;
  EXPECT_EQ(RequestAt(scene, GetParam().requestAt), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseAfterCreation,
                         ::testing::Values(PauseCase{"At14_9", 14.9, false},
                                           PauseCase{"At15", 15.0, true},
                                           PauseCase{"At40", 40.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShowAdsPacing, AnElapsedTimeEqualToTimeradCountsAsPassed) {
  AdsScene scene;
  scene.StepUntilJustBefore(15);
  // The attempt runs in the next frame; make the pause end exactly then.
  game::GlobalVariable::timerad = static_cast<float>(scene.now() + kStep);
  scene.ads->interstitialReady = true;
  scene.bridge->ShowInterstitial();
  scene.Frames(1);
  ASSERT_EQ(static_cast<float>(scene.now()) - scene.showAds->timecallshowinter,
            game::GlobalVariable::timerad);
  EXPECT_EQ(scene.ads->Count("ShowInterstitial"), 1u);
}

TEST(ShowAdsPacing, ARequestIsDroppedNotKeptForLater) {
  AdsScene scene;
  EXPECT_FALSE(RequestAt(scene, 5));
  scene.Frames(20 * 60);
  EXPECT_EQ(scene.ads->Count("ShowInterstitial"), 0u);
}

TEST(ShowAdsPacing, AnInterstitialCloseRestartsThePauseAndLoadsTheNext) {
  AdsScene scene;
  ASSERT_TRUE(RequestAt(scene, 20));
  EXPECT_TRUE(RequestAt(scene, 21)) << "showing does not restart the pause; its close does";
  scene.StepUntilJustBefore(25);
  scene.Frames(1);
  size_t loads = scene.ads->Count("LoadInterstitial");
  double closedAt = scene.now();
  scene.ads->events().interstitialAdClosed.Raise();
  EXPECT_EQ(scene.ads->Count("LoadInterstitial"), loads + 1) << "the close loads the next at once";
  EXPECT_FLOAT_EQ(scene.showAds->timecallshowinter, static_cast<float>(closedAt));
  EXPECT_FALSE(RequestAt(scene, closedAt + 14.9));
  EXPECT_TRUE(RequestAt(scene, closedAt + 15));
}

TEST(ShowAdsPacing, ARewardedRequestBlocksEvenIfNoVideoShowsAndARewardPushesTheBlock) {
  AdsScene scene;
  scene.StepUntilJustBefore(30);
  scene.bridge->ShowReward([] {});
  scene.Frames(1);
  double requestedAt = scene.now();
  EXPECT_EQ(scene.ads->Count("ShowRewardedVideo"), 1u);
  EXPECT_FALSE(RequestAt(scene, requestedAt + 14.9));

  // The reward arrives 5 s after the request; the pause now runs from the grant.
  scene.StepUntilJustBefore(requestedAt + 5);
  scene.ads->events().rewardedVideoAdRewarded.Raise({});
  scene.Frames(1);
  double grantedAt = scene.now();
  EXPECT_FALSE(RequestAt(scene, requestedAt + 15));
  EXPECT_FALSE(RequestAt(scene, grantedAt + 14.9));
  EXPECT_TRUE(RequestAt(scene, grantedAt + 15));
}

TEST(ShowAdsPacing, ANegativeStartSwitchesThePauseOffUntilTheNextRestart) {
  AdsScene scene;
  scene.Frames(1);
  scene.showAds->settimeshowad(-1);
  EXPECT_TRUE(RequestAt(scene, 1));
  EXPECT_TRUE(RequestAt(scene, 2));
  EXPECT_TRUE(RequestAt(scene, 3));
  scene.ads->events().interstitialAdClosed.Raise();
  EXPECT_FALSE(RequestAt(scene, 4));

  scene.showAds->settimeshowad(-5);
  EXPECT_TRUE(RequestAt(scene, 5));
  scene.bridge->ShowReward([] {});  // a rewarded request also ends it
  EXPECT_FALSE(RequestAt(scene, 6));
}

TEST(ShowAdsPacing, NothingReadyTurnsTheRequestIntoALoad) {
  AdsScene scene;
  scene.StepUntilJustBefore(20);
  size_t loads = scene.ads->Count("LoadInterstitial");
  scene.ads->interstitialReady = false;
  scene.bridge->ShowInterstitial();
  scene.Frames(1);
  EXPECT_EQ(scene.ads->Count("ShowInterstitial"), 0u);
  EXPECT_EQ(scene.ads->Count("LoadInterstitial"), loads + 1);
  // The load completes; the next request (the pause has passed) shows it.
  EXPECT_TRUE(RequestAt(scene, 21));
}

TEST(ShowAdsPacing, ANewTimeradAppliesAtOnceAlsoDuringARunningPause) {
  AdsScene scene;
  scene.StepUntilJustBefore(5);
  game::GlobalVariable::timerad = 8;
  EXPECT_FALSE(RequestAt(scene, 7.9));
  EXPECT_TRUE(RequestAt(scene, 8));

  scene.ads->events().interstitialAdClosed.Raise();
  double closedAt = scene.now();
  game::GlobalVariable::timerad = 30;
  EXPECT_FALSE(RequestAt(scene, closedAt + 29.9));
  EXPECT_TRUE(RequestAt(scene, closedAt + 30));
}

TEST(ShowAdsPacing, ThePositionPlaysNoPart) {
  for (auto position :
       {game::InterstitialPosition::LoadLevel, game::InterstitialPosition::ShowWinPopup,
        game::InterstitialPosition::BackButtonClick}) {
    AdsScene scene;
    scene.ads->interstitialReady = true;
    scene.StepUntilJustBefore(10);
    scene.bridge->ShowInterstitial(position);
    scene.Frames(1);
    EXPECT_EQ(scene.ads->Count("ShowInterstitial"), 0u);
    scene.StepUntilJustBefore(16);
    scene.bridge->ShowInterstitial(position);
    scene.Frames(1);
    EXPECT_EQ(scene.ads->Count("ShowInterstitial"), 1u);
  }
}

}  // namespace
}  // namespace ads_test
