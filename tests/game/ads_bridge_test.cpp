// Bridge: level labels, the load-level event and the attribution event at level 10, the log-only
// events, the two hops of a reward back to the caller, and the single live bridge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ads_support.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "platform/url_opener.h"
#include "support/recording_url_opener.h"

namespace ads_test {
namespace {

// One level number and the exact label expected for it, compared as text so that a missing or
// extra zero fails the case.
struct LabelCase {
  int lv;
  const char* label;
};

class LevelLabel : public ::testing::TestWithParam<LabelCase> {};

// A number below 10 gets a single "0" put in front and is otherwise printed as it is, so 9 gives
// "09" while 10 and 140 stay unchanged. The rule looks at the value, not at the width of the text:
// -3 is also below 10 and gives "0-3".
TEST_P(LevelLabel, PadsOneDigitNumbersOnly) {
  EXPECT_EQ(game::Bridge::GetLevelByInt(GetParam().lv), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelLabel,
                         ::testing::Values(LabelCase{0, "00"}, LabelCase{5, "05"},
                                           LabelCase{9, "09"}, LabelCase{10, "10"},
                                           LabelCase{99, "99"}, LabelCase{100, "100"},
                                           LabelCase{140, "140"}, LabelCase{-3, "0-3"}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // minus sign is spelled out: -3 becomes "LevelMinus3" and 5 becomes
                           // "Level5". Names must also be unique within the suite, which holds
                           // while no level is listed twice.
                           int lv = info.param.lv;
                           return (lv < 0 ? "LevelMinus" : "Level") + std::to_string(std::abs(lv));
                         });

// The call only queues the work, and the next frame sends it. The event carries the level in its
// own name and has no parameters, while the user property keeps one fixed name and takes the level
// as its value; both use the padded label, so level 5 gives "LevelLoaded_05" and "lvl_05".
TEST(BridgeLoadLevel, SendsTheEventAndUserPropertyAtTheNextUpdate) {
  AdsScene scene;
  engine::ScopedLogCapture log;
  scene.bridge->SendEventLoadLevel(5);
  EXPECT_TRUE(scene.analytics->events.empty()) << "queued, not sent inside the call";
  scene.Frames(1);
  ASSERT_EQ(scene.analytics->events.size(), 1u);
  EXPECT_EQ(scene.analytics->events[0].name, "LevelLoaded_05");
  EXPECT_TRUE(scene.analytics->events[0].parameters.empty());
  EXPECT_EQ(scene.analytics->properties,
            (std::vector<std::pair<std::string, std::string>>{{"LevelLoaded", "lvl_05"}}));
  EXPECT_TRUE(log->Contains("LevelLoaded_05"));
  EXPECT_TRUE(scene.attribution->tokens.empty());
}

// Five loads queued before a single frame must all go out in that frame, in call order. Level 10
// occurs twice among them, so the attribution token is expected twice: it is sent per load, not
// once per player or session.
TEST(BridgeLoadLevel, OnlyLevelTenTracksTheAttributionEventAndEachTimeItLoads) {
  AdsScene scene;
  for (int lv : {9, 10, 11, 10, 140}) scene.bridge->SendEventLoadLevel(lv);
  scene.Frames(1);
  std::vector<std::string> names;
  for (auto& e : scene.analytics->events) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"LevelLoaded_09", "LevelLoaded_10", "LevelLoaded_11",
                                             "LevelLoaded_10", "LevelLoaded_140"}));
  // Properties are recorded in the same order as the calls, so index 1 is the first load of level
  // 10 and index 4 is level 140.
  EXPECT_EQ(scene.analytics->properties[1].second, "lvl_10");
  EXPECT_EQ(scene.analytics->properties[4].second, "lvl_140");
  EXPECT_EQ(scene.attribution->tokens,
            (std::vector<std::string>{GAME_ATTRIBUTION_TOKEN, GAME_ATTRIBUTION_TOKEN}));
  EXPECT_TRUE(platform::IsValidEventToken(GAME_ATTRIBUTION_TOKEN));
}

// These calls share the padded label with the load event but reach no service.
TEST(BridgeEvents, LogOnlyOperationsWriteTheirLinesAndSendNothing) {
  AdsScene scene;
  engine::ScopedLogCapture log;
  scene.bridge->SendEventCompleteLevel(7);
  scene.bridge->SendEventFailLevel(12);
  scene.bridge->SendEventWatchHintLevel(3);
  scene.bridge->ButtonHintAvailable(4);
  scene.bridge->ButtonSkipAvailable(40);
  scene.bridge->ButtonHintOffIn(1);
  scene.bridge->ButtonSkipOffIn(100);
  // Since the load event is sent from a later frame, frames have to run here too; checking
  // straight after the calls would miss anything that was merely queued.
  scene.Frames(2);
  EXPECT_EQ(log->texts(),
            (std::vector<std::string>{"Complete 07", "Fail 12", "Watch Hint 03",
                                      "ButtonHintAvailable 04", "ButtonSkipAvailable 40",
                                      "ButtonHintOffIn 01", "ButtonSkipOffIn 100"}));
  EXPECT_TRUE(scene.analytics->events.empty());
  EXPECT_TRUE(scene.analytics->properties.empty());
}

// The log is compared as a whole, so the first frame runs before the capture starts and whatever
// it logs stays out of the list. No frame follows the requests, which shows that each line is
// written inside its call.
TEST(BridgeEvents, RequestsWriteTheirLinesFirst) {
  AdsScene scene;
  scene.Frames(1);
  engine::ScopedLogCapture log;
  scene.bridge->ShowRewardForHint([] {}, 4);
  scene.bridge->ShowRewardForSkipLevel([] {}, 12);
  // The first number is padded and the second is not, hence "03-2".
  scene.bridge->ShowRewardForSkip([] {}, 3, 2);
  scene.bridge->ShowRewardForRevive([] {}, 9);
  // This request has no line of its own: ten calls are made and nine lines are expected.
  scene.bridge->ShowReward([] {});
  scene.bridge->ShowInterstitial();
  // With a position given, the line is the position's name alone, without "ShowInterstitial"
  // before it.
  scene.bridge->ShowInterstitial(game::InterstitialPosition::NextButtonClick);
  scene.bridge->ShowInterstitial(game::InterstitialPosition::ShowLose);
  scene.bridge->ShowBanner();
  scene.bridge->HideBanner();
  EXPECT_EQ(log->texts(), (std::vector<std::string>{
                              "Show Reward Hint level 04", "Show Reward Skip level 12",
                              "Show Reward Skip 03-2", "Show Reward Revive 09", "ShowInterstitial",
                              "NextButtonClick", "ShowLose", "Show banner", "Hide banner"}));
  // Banner calls reach the ads SDK at once, without waiting for a frame as a reward video does.
  EXPECT_EQ(scene.ads->Count("DisplayBanner"), 1u);
  EXPECT_EQ(scene.ads->Count("HideBanner"), 1u);
  EXPECT_FALSE(scene.bridge->isAvailableVideoAds());
}

// A reward crosses two queues, so the caller's action runs one frame after the video is shown,
// even when the grant arrives inside the show call itself. Code that asks for a reward can
// therefore rely on its action not running before the request has returned.
TEST(BridgeReward, TheCallerRunsOnlyFromTheBridgesQueueNeverInsideTheRequest) {
  AdsScene scene;
  scene.ads->rewardInsideShow = true;  // the SDK grants inside ShowRewardedVideo
  scene.Frames(1);
  int granted = 0;
  scene.bridge->ShowRewardForHint([&] { ++granted; }, 2);
  EXPECT_EQ(granted, 0) << "not inside the call";

  // The bridge updates before ShowAds (it was added first). In the next frame ShowAds shows the
  // video and, in the same drain, takes up the SDK's grant and invokes the success event: the
  // caller's action only lands on the bridge's queue.
  scene.Frames(1);
  EXPECT_EQ(scene.ads->Count("ShowRewardedVideo"), 1u);
  EXPECT_EQ(granted, 0);
  // The action is waiting, not lost: exactly one entry sits in the bridge's queue until its next
  // update.
  EXPECT_EQ(scene.bridge->ExecuteOnMainThread.size(), 1u);
  scene.Frames(1);  // the bridge's drain runs the caller's action
  EXPECT_EQ(granted, 1);
  // Many more frames show that the action was taken off the queue when it ran and is not repeated.
  scene.Frames(30);
  EXPECT_EQ(granted, 1);
}

// A failed show followed by the close event must not count as a grant, and must not block the next
// request either.
TEST(BridgeReward, NoRewardLeavesTheCallerUncalledAndALaterRequestWorks) {
  AdsScene scene;
  scene.Frames(1);
  bool first = false, second = false;
  scene.bridge->ShowRewardForSkipLevel([&] { first = true; }, 8);
  scene.Frames(1);
  scene.ads->events().rewardedVideoAdShowFailed.Raise({1, "no fill"});
  scene.ads->events().rewardedVideoAdClosed.Raise();
  scene.Frames(60);
  EXPECT_FALSE(first);

  scene.bridge->ShowRewardForSkipLevel([&] { second = true; }, 8);
  scene.Frames(1);
  scene.ads->events().rewardedVideoAdRewarded.Raise({});
  scene.Frames(3);
  // The grant belongs to the second request; the action left over from the failed one must not run
  // along with it.
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
}

// The action is not dropped after its first run, so each grant raised by the SDK runs it again. An
// action passed here has to allow for being called more than once per request.
TEST(BridgeReward, TwoGrantsForOneShowCallTheCallerTwice) {
  AdsScene scene;
  scene.Frames(1);
  int granted = 0;
  scene.bridge->ShowReward([&] { ++granted; });
  // The video has to be shown before the grants are raised, as the request itself only queues the
  // show.
  scene.Frames(1);
  scene.ads->events().rewardedVideoAdRewarded.Raise({});
  scene.ads->events().rewardedVideoAdRewarded.Raise({});
  // Enough frames for both hops: one for the grant to reach the bridge's queue and the next for
  // the bridge to run it.
  scene.Frames(3);
  EXPECT_EQ(granted, 2);
}

// The newcomer gives way while it is being added, so its object already counts as destroyed before
// any frame runs. The first bridge is kept across scenes, which is why a later scene that brings
// its own can meet it.
TEST(BridgeLifecycle, ASecondBridgeDestroysItselfAndInstanceKeepsReachingTheFirst) {
  AdsScene scene;
  scene.Frames(1);
  engine::GameObject* later = scene.world.CreateObject("Bridge (later scene)");
  later->AddComponent<game::Bridge>();
  EXPECT_TRUE(later->isDestroyed());
  scene.Frames(1);
  EXPECT_EQ(game::Bridge::instance(scene.world), scene.bridge);
  EXPECT_TRUE(scene.bridge->gameObject().keptAcrossScenes());
}

// The lookup depends on the world passed in. The empty world is asked again after another world
// has gained a bridge, which would expose a single pointer shared by the whole process.
TEST(BridgeLifecycle, InstanceFindsTheBridgeOfTheWorldAndNothingWhenThereIsNone) {
  engine::World empty;
  EXPECT_EQ(game::Bridge::instance(empty), nullptr);
  AdsScene scene;
  EXPECT_EQ(game::Bridge::instance(scene.world), scene.bridge);
  EXPECT_EQ(game::Bridge::instance(empty), nullptr) << "never the bridge of another world";
}

struct ScaleCase {
  const char* name;
  engine::CanvasScaler::ScaleMode mode;
  engine::Vec2 reference;
  // Expected factor for all three axes of the container.
  float scale;
};

class CrossAdsContainer : public ::testing::TestWithParam<ScaleCase> {};

// The container sits two levels below the canvas, with a plain panel between, so the scaler is not
// on its direct parent. No frame runs after the call: both the new scale and the removal of the
// image must be visible immediately.
TEST_P(CrossAdsContainer, IsScaledForItsCanvasAndLosesItsImage) {
  AdsScene scene;
  engine::GameObject* canvas = scene.world.CreateObject("Canvas");
  engine::RectTransform::Of(*canvas);
  canvas->AddComponent<engine::Canvas>();
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = GetParam().mode;
  scaler->referenceResolution = GetParam().reference;
  engine::GameObject* panel = scene.world.CreateObject("Panel", &canvas->transform());
  engine::RectTransform::Of(*panel);
  engine::GameObject* slot = scene.world.CreateObject("Slot", &panel->transform());
  auto& container = engine::RectTransform::Of(*slot);
  slot->AddComponent<engine::Image>();

  engine::ScopedLogCapture log;
  scene.bridge->ShowCrossAds(&container, 0.5f);
  float s = GetParam().scale;
  EXPECT_EQ(slot->transform().localScale(), (engine::Vec3{s, s, s}));
  EXPECT_EQ(slot->GetComponent<engine::Image>(), nullptr) << "removed at once";
  EXPECT_EQ(log->texts().front(), "ShowCrossAds");
  EXPECT_TRUE(log->Contains("no TQcrossinstall")) << "the hand-off is tried";
}

// The factor follows the reference resolution relative to 720 x 1280: 1080 / 720 = 1.5, and the
// landscape case gives the same 1.5 from its shorter side. With a constant pixel size the
// reference is ignored, so 1080 x 1920 yields 1 there.
INSTANTIATE_TEST_SUITE_P(
    Cases, CrossAdsContainer,
    ::testing::Values(ScaleCase{"Portrait720",
                                engine::CanvasScaler::ScaleMode::ScaleWithScreenSize,
                                {720, 1280},
                                1},
                      ScaleCase{"Portrait1080",
                                engine::CanvasScaler::ScaleMode::ScaleWithScreenSize,
                                {1080, 1920},
                                1.5f},
                      ScaleCase{"Landscape1920",
                                engine::CanvasScaler::ScaleMode::ScaleWithScreenSize,
                                {1920, 1080},
                                1.5f},
                      ScaleCase{"ConstantPixelSize",
                                engine::CanvasScaler::ScaleMode::ConstantPixelSize,
                                {1080, 1920},
                                1}),
    [](const auto& info) { return std::string(info.param.name); });

// The recording opener replaces the device's real one, so no page is opened and the addresses can
// be compared in call order.
TEST(BridgePages, EachLinkOpensItsBuildSettingAndRateLogsAnErrorLineFirst) {
  AdsScene scene;
  auto opener = std::make_shared<test::RecordingUrlOpener>();
  scene.world.Service<engine::Devices>().Set<platform::UrlOpener>(opener);
  engine::ScopedLogCapture log;
  scene.bridge->OpenRate();
  scene.bridge->Facebook();
  scene.bridge->OpenInstagram();
  scene.bridge->Youtube();
  scene.bridge->Twitter();
  scene.bridge->MoreGame();
  EXPECT_EQ(opener->urls,
            (std::vector<std::string>{GAME_STORE_URL, GAME_FACEBOOK_URL, GAME_INSTAGRAM_URL,
                                      GAME_YOUTUBE_URL, GAME_TWITTER_URL, GAME_PRIVACY_URL}));
  // Six pages are opened but one line is logged, so the other five write nothing. The assertion
  // stops the test here if the log is empty, before its first line is read.
  ASSERT_EQ(log->lines().size(), 1u);
  EXPECT_EQ(log->lines()[0].text, "OpenRate");
  EXPECT_EQ(log->lines()[0].level, engine::LogLevel::Error);
  // The store page is the application-details page for this game's package.
  EXPECT_NE(std::string(GAME_STORE_URL).find(std::string("id=") + GAME_PACKAGE_ID),
            std::string::npos);
}

// The player's store, as reported by the opener, changes the rating page alone; the Facebook link
// stays the same.
TEST(BridgePages, RateOpensTheAppStorePageWhereThatIsThePlayersStore) {
  AdsScene scene;
  auto opener = std::make_shared<test::RecordingUrlOpener>();
  opener->store = platform::AppStore::Apple;
  scene.world.Service<engine::Devices>().Set<platform::UrlOpener>(opener);
  scene.bridge->OpenRate();
  scene.bridge->Facebook();
  EXPECT_EQ(opener->urls, (std::vector<std::string>{GAME_APP_STORE_URL, GAME_FACEBOOK_URL}));
  EXPECT_TRUE(std::string(GAME_APP_STORE_URL).starts_with("https://apps.apple.com/"));
}

// No opener is installed in this scene, so the call must return normally and leave a log line
// instead of opening a page.
TEST(BridgePages, WithoutAnOpenerTheLinkIsLoggedNotLost) {
  AdsScene scene;
  engine::ScopedLogCapture log;
  scene.bridge->Youtube();
  EXPECT_TRUE(log->Contains("no URL opener installed"));
}

}  // namespace
}  // namespace ads_test
