// ShowAds apart from pacing: the start-up calls and handler registration, the social SDK at
// creation, pause forwarding, the impression report, the two hops of a reward, and the single
// live controller.
#include <gtest/gtest.h>

#include "ads_support.h"
#include "engine/core/app_events.h"
#include "engine/core/log.h"

namespace ads_test {
namespace {

using platform::ImpressionData;

TEST(ShowAdsController, StartRegistersTheHandlersAndLoadsAnInterstitialThenABottomBanner) {
  AdsScene scene;
  EXPECT_TRUE(scene.ads->calls.empty()) << "nothing before the start step";
  scene.Frames(1);
  // The 2 is the banner position cast to an integer by the recording SDK; the banner size is not
  // recorded, so a change of size would go unnoticed here.
  EXPECT_EQ(scene.ads->calls, (std::vector<std::string>{"LoadInterstitial", "LoadBanner 2"}));
  auto& e = scene.ads->events();
  // Exactly one handler per event catches both a forgotten registration and one made twice, which
  // would, for example, pay a reward two times.
  for (size_t count :
       {e.rewardedVideoAdOpened.handlerCount(), e.rewardedVideoAdClicked.handlerCount(),
        e.rewardedVideoAdClosed.handlerCount(), e.rewardedVideoAvailabilityChanged.handlerCount(),
        e.rewardedVideoAdStarted.handlerCount(), e.rewardedVideoAdEnded.handlerCount(),
        e.rewardedVideoAdRewarded.handlerCount(), e.rewardedVideoAdShowFailed.handlerCount(),
        e.interstitialAdReady.handlerCount(), e.interstitialAdLoadFailed.handlerCount(),
        e.interstitialAdShowSucceeded.handlerCount(), e.interstitialAdShowFailed.handlerCount(),
        e.interstitialAdClicked.handlerCount(), e.interstitialAdOpened.handlerCount(),
        e.interstitialAdClosed.handlerCount(), e.bannerAdLoaded.handlerCount(),
        e.impressionSuccess.handlerCount()})
    EXPECT_EQ(count, 1u);
}

TEST(ShowAdsController, ADestroyedControllerLeavesNoHandlerBehind) {
  AdsScene scene;
  scene.Frames(1);
  scene.world.Destroy(&scene.showAds->gameObject());
  // The handlers are counted after a frame, when the destruction has been carried out. The SDK
  // double is still alive then, so a handler left behind would be called on a controller that no
  // longer exists.
  scene.Frames(1);
  EXPECT_EQ(scene.ads->events().interstitialAdClosed.handlerCount(), 0u);
  EXPECT_EQ(scene.ads->events().rewardedVideoAdRewarded.handlerCount(), 0u);
  scene.ads->events().rewardedVideoAdRewarded.Raise({});  // must not reach a dead controller
  scene.Frames(1);
}

TEST(ShowAdsController, TheSocialSdkIsInitialisedOnAFreshStartAndActivatedWhenAlreadyUp) {
  {
    AdsScene scene;
    EXPECT_EQ(scene.social->calls, (std::vector<std::string>{"Init"}));
  }
  {
    // This half builds its own world because AdsScene creates ShowAds in its constructor, before a
    // test could mark the social SDK as initialised. No frame is needed: the call is made while
    // the component is being added.
    auto social = std::make_shared<RecordingSocial>();
    social->initialized = true;
    engine::World world;
    world.Service<engine::Devices>().Set<platform::SocialSdk>(social);
    world.CreateObject("Ads")->AddComponent<game::ShowAds>();
    EXPECT_EQ(social->calls, (std::vector<std::string>{"ActivateApp"}));
  }
}

TEST(ShowAdsController, PauseAndResumeGoToTheAdSdk) {
  AdsScene scene;
  scene.Frames(1);
  auto& app = scene.world.Service<engine::AppEvents>();
  app.SetPaused(true);
  app.SetPaused(false);
  // The flag is part of the recorded text, so these counts also catch an inverted value, not just
  // a missing or doubled call.
  EXPECT_EQ(scene.ads->Count("OnApplicationPause true"), 1u);
  EXPECT_EQ(scene.ads->Count("OnApplicationPause false"), 1u);
}

TEST(ShowAdsController, AnImpressionIsReportedFromTheQueueWithItsSixParametersInOrder) {
  AdsScene scene;
  scene.Frames(1);
  scene.ads->events().impressionSuccess.Raise(
      ImpressionData{"house", "rewarded_video", "paint_pop", 0.0125});
  EXPECT_TRUE(scene.analytics->events.empty()) << "reported at the next drain, not in the event";
  scene.Frames(1);
  ASSERT_EQ(scene.analytics->events.size(), 1u);
  const auto& event = scene.analytics->events[0];
  EXPECT_EQ(event.name, "ad_impression");
  std::vector<std::string> names;
  for (auto& p : event.parameters) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name",
                                             "ad_format", "currency", "value"}));
  using Value = std::variant<std::string, double>;
  // Platform and currency are fixed by the game; the other four values come from the impression.
  // Variants are equal only if they hold the same alternative, so the last check also proves that
  // the revenue is sent as a double and not as text.
  EXPECT_EQ(event.parameters[0].value, Value(std::string(GAME_AD_PLATFORM)));
  EXPECT_EQ(event.parameters[1].value, Value(std::string("house")));
  EXPECT_EQ(event.parameters[2].value, Value(std::string("rewarded_video")));
  EXPECT_EQ(event.parameters[3].value, Value(std::string("paint_pop")));
  EXPECT_EQ(event.parameters[4].value, Value(std::string("USD")));
  EXPECT_EQ(event.parameters[5].value, Value(0.0125));
}

TEST(ShowAdsController, AnImpressionWithoutDataOrRevenueSendsNothingAndTheDrainGoesOn) {
  AdsScene scene;
  scene.Frames(1);
  // The valid impression is queued last on purpose. An action that throws ends the drain, so the
  // two incomplete ones must return quietly for "y" to be sent in this same frame.
  scene.ads->events().impressionSuccess.Raise(std::nullopt);
  scene.ads->events().impressionSuccess.Raise(ImpressionData{"house", "banner", "x", {}});
  scene.ads->events().impressionSuccess.Raise(ImpressionData{"house", "banner", "y", 0.001});
  scene.Frames(1);
  ASSERT_EQ(scene.analytics->events.size(), 1u);
  EXPECT_EQ(scene.analytics->events[0].parameters[3].value,
            (std::variant<std::string, double>(std::string("y"))));
}

TEST(ShowAdsController, ARewardInvokesTheLatestSuccessEventFromTheQueueEveryTimeItIsGranted) {
  AdsScene scene;
  scene.Frames(1);
  int first = 0, second = 0;
  auto a = std::make_shared<game::SuccessEvent>();
  a->AddListener([&] { ++first; });
  auto b = std::make_shared<game::SuccessEvent>();
  b->AddListener([&] { ++second; });
  scene.showAds->ShowAd(a);
  scene.Frames(1);
  scene.ads->events().rewardedVideoAdRewarded.Raise({});
  EXPECT_EQ(first, 0) << "the grant waits for the drain";
  scene.Frames(1);
  EXPECT_EQ(first, 1);
  scene.ads->events().rewardedVideoAdRewarded.Raise({});  // granted twice for one show
  scene.Frames(1);
  EXPECT_EQ(first, 2);
  // Keeping the event is what lets the second grant above count again; clearing it after the first
  // would have left `first` at 1.
  EXPECT_EQ(scene.showAds->onSuccessEvent, a) << "kept after it has been invoked";

  // A new request replaces the stored event, so from here on a grant reaches only `b`, and `first`
  // stays at 2.
  scene.showAds->ShowAd(b);
  scene.Frames(1);
  scene.ads->events().rewardedVideoAdRewarded.Raise({});
  scene.Frames(1);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
}

TEST(ShowAdsController, ASecondControllerDestroysItselfAndInstanceKeepsTheFirst) {
  AdsScene scene;
  scene.Frames(1);
  engine::GameObject* copy = scene.world.CreateObject("Ads (2)");
  auto* second = copy->AddComponent<game::ShowAds>();
  EXPECT_TRUE(copy->isDestroyed());
  scene.Frames(1);
  EXPECT_EQ(game::ShowAds::Instance(scene.world), scene.showAds);
  // The one load is from the first controller's own start step. A copy that got as far as starting
  // would have raised the count to 2 and registered a second set of handlers.
  EXPECT_EQ(scene.ads->Count("LoadInterstitial"), 1u) << "the copy never started";
  (void)second;
}

TEST(ShowAdsController, WithoutAnAdSdkRequestsAreLoggedAndNothingBreaks) {
  // The capture opens before the world exists, so lines written while the components are created
  // count as well.
  engine::ScopedLogCapture log;
  engine::World world;
  auto* object = world.CreateObject("Services");
  auto* bridge = object->AddComponent<game::Bridge>();
  object->AddComponent<game::ShowAds>();
  world.Frame(kStep);
  EXPECT_TRUE(log->Contains("no ad SDK installed"));
  bool called = false;
  bridge->ShowRewardForHint([&] { called = true; }, 3);
  bridge->ShowInterstitial();
  // 60 * 20 steps are about 20 seconds of game time, enough for a delayed callback or a late
  // failure to show itself.
  for (int i = 0; i < 60 * 20; ++i) world.Frame(kStep);
  EXPECT_FALSE(called);
}

TEST(ActionQueue, ActionsQueuedDuringADrainRunInItAndAFailureEndsTheDrain) {
  engine::ScopedLogCapture log;
  engine::ActionQueue queue;
  std::vector<std::string> ran;
  queue.Enqueue([&] {
    ran.push_back("a");
    queue.Enqueue([&] { ran.push_back("c"); });
  });
  queue.Enqueue([&] { ran.push_back("b"); });
  queue.Drain();
  // "c" joins the end of the queue while "a" runs, so it comes after "b" but still within the same
  // drain. An action that kept queuing itself would therefore never let the drain finish.
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));

  ran.clear();
  queue.Enqueue([&] { ran.push_back("1"); });
  queue.Enqueue([] { throw std::runtime_error("boom"); });
  queue.Enqueue([&] { ran.push_back("3"); });
  // The exception does not leave Drain: it is logged and the drain stops there. The failed action
  // is already off the queue, so of three only "3" remains, and the next drain runs it without
  // repeating "1" or the failure.
  queue.Drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"1"}));
  EXPECT_TRUE(log->Contains("boom"));
  EXPECT_EQ(queue.size(), 1u);
  queue.Drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"1", "3"}));
}

}  // namespace
}  // namespace ads_test
