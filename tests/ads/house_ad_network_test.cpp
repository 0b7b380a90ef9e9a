// The desktop house-ad network: load latency and fill, the interstitial's delayed close, the
// rewarded countdown that grants only when it runs to the end, the banner, impressions, and the
// whole road of a reward from the hint request to the caller through ShowAds and Bridge.
#include <gtest/gtest.h>

#include "backends/headless/render/recording_render_device.h"
#include "engine/assets/assets.h"
#include "engine/core/devices.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/render_context.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/ads_support.h"
#include "platform/url_opener.h"
#include "services/ads/house_ad_network.h"
#include "support/recording_url_opener.h"

namespace ads_test {
namespace {

using services::HouseAd;
using services::HouseAdNetwork;
using services::HouseAdSettings;
using Showing = HouseAdNetwork::Showing;

// The two pages differ so that the click test can tell which store was chosen.
constexpr const char* kPaintPopStore =
    "https://play.google.com/store/apps/details?id=com.studio.paintpop";
constexpr const char* kPaintPopAppStore = "https://apps.apple.com/app/id6470291617";

// Times are short and unlike each other, so a test can step to just before and just after each
// limit: 0.5 s to load, 3 s until an interstitial can be closed, 6 s of rewarded video, 1 s of end
// card. The fixed seed makes random choices repeat from run to run.
HouseAdSettings TestSettings() {
  HouseAdSettings settings;
  settings.loadLatency = 0.5;
  settings.closeDelay = 3;
  settings.rewardedLength = 6;
  settings.endCardSeconds = 1;
  settings.seed = 7;
  settings.catalogue = {{"paint_pop", "Paint Pop", "ads.tagline.paint_pop", "ads/promo_paint_pop",
                         "ads/banner_paint_pop", kPaintPopStore, kPaintPopAppStore}};
  return settings;
}

// A world on a 720 x 1280 screen with the network and every SDK event it raises, in order.
struct NetworkScene {
  // Consent is given before the handlers are added. Nothing is missed by that, because events come
  // out of a frame step and no frame runs in this constructor.
  explicit NetworkScene(HouseAdSettings settings = TestSettings()) {
    engine::Strings::Load(std::string(GAME_TEST_ASSET_DIR) + "/strings",
                          {"en"});  // the game's texts
    world.screen() = {720, 1280, 96};
    world.Service<engine::Assets>().SetRoot(GAME_TEST_ASSET_DIR);
    network = HouseAdNetwork::Create(world, std::move(settings));
    network->SetConsent(true);
    auto& e = network->events();
    Record(e.rewardedVideoAdOpened, "rewarded opened");
    Record(e.rewardedVideoAdClosed, "rewarded closed");
    Record(e.rewardedVideoAdStarted, "rewarded started");
    Record(e.rewardedVideoAdEnded, "rewarded ended");
    e.rewardedVideoAdRewarded.Add(
        [this](const platform::AdPlacement&) { got.push_back("rewarded"); });
    e.rewardedVideoAvailabilityChanged.Add(
        [this](bool on) { got.push_back(on ? "available" : "unavailable"); });
    e.rewardedVideoAdShowFailed.Add(
        [this](const platform::AdError&) { got.push_back("rewarded show failed"); });
    Record(e.interstitialAdReady, "interstitial ready");
    e.interstitialAdLoadFailed.Add(
        [this](const platform::AdError&) { got.push_back("interstitial load failed"); });
    Record(e.interstitialAdOpened, "interstitial opened");
    Record(e.interstitialAdShowSucceeded, "interstitial shown");
    e.interstitialAdShowFailed.Add(
        [this](const platform::AdError&) { got.push_back("interstitial show failed"); });
    Record(e.interstitialAdClicked, "interstitial clicked");
    Record(e.interstitialAdClosed, "interstitial closed");
    Record(e.bannerAdLoaded, "banner loaded");
    // The ad unit goes into the common list to check its place among the other events; the whole
    // payload is kept apart for the tests that look at its network, instance and revenue.
    e.impressionSuccess.Add([this](const std::optional<platform::ImpressionData>& d) {
      got.push_back("impression " + d->adUnit);
      impressions.push_back(*d);
    });
  }
  // The name is captured by value because the handler outlives this call. The handlers also hold
  // `this`, so a scene has to stay where it was built.
  void Record(platform::AdEvent<>& event, std::string name) {
    event.Add([this, name] { got.push_back(name); });
  }
  // Steps whole frames, 60 to the second, rounding so that a floating-point error cannot cost one:
  // 0.4 s is 24 frames, 5.9 s is 354 and 1 / 60.0 is a single frame.
  void Seconds(double s) {
    for (int i = 0, n = int(std::lround(s * 60)); i < n; ++i) world.Frame(kStep);
  }
  // Press and release each get a frame of their own, so the UI sees a full click, and the last
  // BeginFrame keeps the release from carrying over into later frames. Screen y counts upwards
  // from the bottom: 50 lies on the banner, 1200 near the top of a poster.
  void Click(engine::Vec2 screen) {
    world.input().BeginFrame();
    world.input().MouseDown(screen);
    world.Frame(kStep);
    world.input().BeginFrame();
    world.input().MouseUp(screen);
    world.Frame(kStep);
    world.input().BeginFrame();
  }
  // Takes the events recorded so far.
  std::vector<std::string> Take() { return std::exchange(got, {}); }

  // Declared before the network so that it is destroyed after the scene has let go of the network,
  // which was created on it.
  engine::World world;
  std::shared_ptr<HouseAdNetwork> network;
  std::vector<std::string> got;
  std::vector<platform::ImpressionData> impressions;
};

TEST(HouseAdNetwork, ALoadTakesItsLatencyAndFillsByTheFillRate) {
  NetworkScene scene;
  scene.Seconds(1);  // the rewarded video's own load
  EXPECT_EQ(scene.Take(), (std::vector<std::string>{"available"}));
  scene.network->LoadInterstitial();
  // 0.4 s falls short of the 0.5 s latency; the 0.2 s that follow bring the total to 0.6 s and
  // past it.
  scene.Seconds(0.4);
  EXPECT_FALSE(scene.network->IsInterstitialReady());
  scene.Seconds(0.2);
  EXPECT_TRUE(scene.network->IsInterstitialReady());
  EXPECT_EQ(scene.Take(), (std::vector<std::string>{"interstitial ready"}));

  HouseAdSettings empty = TestSettings();
  // With a fill rate of 0 both loads come back empty. Only the interstitial reports it: the
  // rewarded video was not available before either, so no availability change is raised.
  empty.fillRate = 0;
  NetworkScene dry(empty);
  dry.network->LoadInterstitial();
  dry.Seconds(1);
  EXPECT_FALSE(dry.network->IsInterstitialReady());
  EXPECT_FALSE(dry.network->IsRewardedVideoAvailable());
  EXPECT_EQ(dry.Take(), (std::vector<std::string>{"interstitial load failed"}));
}

TEST(HouseAdNetwork, TheFillRateDecidesTheShareOfLoadsThatFill) {
  HouseAdSettings settings = TestSettings();
  settings.fillRate = 0.3;
  // Without latency a load is decided in the very next step, so each round needs just one frame to
  // learn whether it filled.
  settings.loadLatency = 0;
  NetworkScene scene(settings);
  int filled = 0;
  for (int i = 0; i < 400; ++i) {
    scene.network->LoadInterstitial();
    scene.Seconds(1 / 60.0);
    if (scene.network->IsInterstitialReady()) {
      ++filled;
      scene.network->ShowInterstitial();
      scene.network->PressClose();  // not closable yet: stays up, but the slot is free again
      // Goes past the 3 s close delay, so the second press does close the ad and the next round
      // starts with nothing on screen.
      scene.Seconds(3.1);
      scene.network->PressClose();
      scene.Seconds(1 / 60.0);
    }
  }
  // 400 loads at 0.3 should give about 120 fills, with a standard deviation near 9 (the square
  // root of 400 x 0.3 x 0.7 = 84). Both limits lie 40 away, over four deviations, so they catch a
  // wrong rate without depending on the exact draws.
  EXPECT_GT(filled, 80);
  EXPECT_LT(filled, 160);
}

TEST(HouseAdNetwork, EventsAreRaisedFromTheStepNeverInsideTheCall) {
  NetworkScene scene;
  scene.Seconds(1);
  scene.Take();
  scene.network->ShowInterstitial();  // nothing loaded
  scene.network->ShowRewardedVideo();
  // Both calls have returned and no frame has run, so an event here would have been raised inside
  // a call. A caller can rely on its own code finishing before a handler runs.
  EXPECT_TRUE(scene.got.empty());
  scene.Seconds(1 / 60.0);
  // One step delivers everything that was waiting, in the order of the calls: the failed
  // interstitial first, then the rewarded video, whose availability goes before it opens.
  EXPECT_EQ(scene.Take(),
            (std::vector<std::string>{"interstitial show failed", "unavailable", "rewarded opened",
                                      "rewarded started", "impression rewarded_video"}));
}

TEST(HouseAdNetwork, AnInterstitialCanBeClosedOnlyAfterItsDelay) {
  NetworkScene scene;
  backends::headless::RecordingRenderDevice device;
  // The context keeps a bare pointer to a local that is destroyed before the scene is, which is
  // why the test ends by setting it back to null.
  scene.world.Service<engine::RenderContext>().device = &device;
  const std::string poster =
      scene.world.Service<engine::Assets>().PictureFile("ads/promo_paint_pop");
  // Gives the recording device a size for the poster, the same as the screen, so the load expected
  // below is 720 x 1280.
  device.SetImageSize(poster, 720, 1280);
  scene.network->LoadInterstitial();
  scene.Seconds(1);
  scene.Take();
  ASSERT_FALSE(device.loads.empty()) << "the loaded ad's poster is made before it shows";
  EXPECT_EQ(device.loads.front().file, poster);
  EXPECT_EQ(device.loads.front().width, 720);
  EXPECT_EQ(device.loads.front().height, 1280);
  scene.network->ShowInterstitial();
  scene.Seconds(1 / 60.0);
  EXPECT_EQ(scene.Take(), (std::vector<std::string>{"interstitial opened", "interstitial shown",
                                                    "impression interstitial"}));
  EXPECT_EQ(scene.network->showing(), Showing::Interstitial);
  EXPECT_FALSE(scene.network->IsInterstitialReady()) << "a shown interstitial is used up";
  auto* root = scene.network->fullScreenView().root.get();
  ASSERT_NE(root, nullptr);
  // The order has to lie far above the canvases of the game for the ad to cover them.
  EXPECT_EQ(root->GetComponent<engine::Canvas>()->sortingOrder, 30000);
  EXPECT_EQ(scene.impressions.back().adNetwork, "house");
  EXPECT_EQ(scene.impressions.back().instanceName, "paint_pop");
  EXPECT_DOUBLE_EQ(*scene.impressions.back().revenue, 0.004);

  // Together with the one frame above this makes about 2.92 s, still under the 3 s delay.
  scene.Seconds(2.9);
  EXPECT_FALSE(scene.network->fullScreenView().close->activeSelf());
  // A press that comes too early is dropped, not remembered: 0.2 s later the close control is
  // there, and the ad is still up.
  scene.network->PressClose();
  scene.Seconds(0.2);
  EXPECT_EQ(scene.network->showing(), Showing::Interstitial) << "the close is not there yet";
  EXPECT_TRUE(scene.network->fullScreenView().close->activeSelf());

  // A real click on the close control (top right of the poster, at screen pixels 640, 1200).
  scene.Click({640, 1200});
  EXPECT_EQ(scene.network->showing(), Showing::None);
  // The click has already taken the ad down; this extra step gives the closed event a frame to be
  // raised from.
  scene.Seconds(1 / 60.0);
  EXPECT_EQ(scene.Take(), (std::vector<std::string>{"interstitial closed"}));
  EXPECT_EQ(scene.world.Find("HouseAdInterstitial"), nullptr);
  EXPECT_EQ(device.released, (std::vector<std::string>{poster}))
      << "its poster's pixels go with it";
  scene.world.Service<engine::RenderContext>().device = nullptr;
}

// The back key belongs to a full-screen ad: it closes the ad only once the close control shows,
// and the game below never sees the press either way.
TEST(HouseAdNetwork, TheBackKeyClosesAnAdOnlyOnceItsCloseShowsAndNeverReachesTheGame) {
  NetworkScene scene;
  scene.network->LoadInterstitial();
  scene.Seconds(1);
  scene.network->ShowInterstitial();
  scene.Seconds(1);
  int gameSawBack = 0;
  // Looks at the key after the update, when the ad has had its turn to take the press. A press
  // that is too early to close the ad must be swallowed as well, or the game below would react to
  // it.
  scene.world.AddSystem(engine::FramePhase::AfterUpdate, [&] {
    if (scene.world.input().backPressed()) ++gameSawBack;
  });
  auto back = [&] {
    scene.world.input().BeginFrame();
    scene.world.input().Back();
    scene.world.Frame(kStep);
    scene.world.input().BeginFrame();
  };
  back();
  EXPECT_EQ(scene.network->showing(), Showing::Interstitial) << "no close control yet";
  // About 3.5 s have now passed since the ad was shown, so the close control is up and the same
  // key press closes it.
  scene.Seconds(2.5);
  back();
  EXPECT_EQ(scene.network->showing(), Showing::None);
  EXPECT_EQ(gameSawBack, 0);
  back();
  EXPECT_EQ(gameSawBack, 1) << "with no ad showing the key is the game's";
}

// No request leaves before the player's choice: loads asked for earlier start with it, and a
// refusal makes every request non-personalised.
TEST(HouseAdNetwork, NothingIsRequestedBeforeConsentAndARefusalRequestsNonPersonalisedAds) {
  // Builds its own world because NetworkScene gives consent in its constructor, and this test
  // needs the time before that.
  engine::World world;
  world.screen() = {720, 1280, 96};
  world.Service<engine::Assets>().SetRoot(GAME_TEST_ASSET_DIR);
  auto network = HouseAdNetwork::Create(world, TestSettings());
  network->LoadInterstitial();
  network->LoadBanner(platform::BannerSize::Smart, platform::BannerPosition::Bottom);
  // 120 frames are 2 s, four times the load latency, so requests that had gone out would have been
  // answered by now.
  for (int i = 0; i < 120; ++i) world.Frame(kStep);
  EXPECT_FALSE(network->IsInterstitialReady());
  EXPECT_FALSE(network->IsRewardedVideoAvailable());
  EXPECT_FALSE(network->bannerVisible());

  engine::ScopedLogCapture log;
  network->SetConsent(false);
  EXPECT_TRUE(log->Contains("House ads: requesting non-personalised ads"));
  EXPECT_FALSE(network->requestsPersonalised());
  // One second covers the 0.5 s latency counted from the consent. None of the loads is asked for
  // again, so these results come from the requests that were held back.
  for (int i = 0; i < 60; ++i) world.Frame(kStep);
  EXPECT_TRUE(network->IsInterstitialReady()) << "the earlier load went out with the consent";
  EXPECT_TRUE(network->IsRewardedVideoAvailable());
  EXPECT_TRUE(network->bannerVisible());
}

// The store page is the one of the player's store, Play's where the ad names no other.
TEST(HouseAdNetwork, AClickOnThePosterOrTheBannerOpensTheGamesStorePage) {
  struct Case {
    platform::AppStore store;
    std::string appStoreUrl;
    std::string opened;
  };
  // The three cases are a Play player who gets the Play page although an App Store page exists, an
  // Apple player who gets the App Store page, and an Apple player whose ad has no App Store page
  // and who falls back to the Play page.
  for (const Case& c : {Case{platform::AppStore::Play, kPaintPopAppStore, kPaintPopStore},
                        Case{platform::AppStore::Apple, kPaintPopAppStore, kPaintPopAppStore},
                        Case{platform::AppStore::Apple, "", kPaintPopStore}}) {
    HouseAdSettings settings = TestSettings();
    settings.catalogue[0].appStoreUrl = c.appStoreUrl;
    NetworkScene scene(settings);
    auto opener = std::make_shared<test::RecordingUrlOpener>();
    opener->store = c.store;
    // Takes the place of the device's URL opener, so the clicks are recorded as links.
    scene.world.Service<engine::Devices>().Set<platform::UrlOpener>(opener);
    scene.network->LoadBanner(platform::BannerSize::Smart, platform::BannerPosition::Bottom);
    scene.Seconds(1);
    scene.network->ShowRewardedVideo();
    scene.Seconds(0.1);
    scene.Click({360, 640});  // the poster
    EXPECT_EQ(opener->urls, (std::vector<std::string>{c.opened})) << c.appStoreUrl;
    // A rewarded video can be closed from the start, so no delay has to pass first. It must be
    // gone before the next click, as its overlay would take a touch meant for the banner.
    scene.network->PressClose();
    scene.Seconds(0.1);
    scene.Click({360, 50});  // the banner at the bottom
    // The list grows by exactly one link for each click, so neither click opened the page twice.
    EXPECT_EQ(opener->urls, (std::vector<std::string>{c.opened, c.opened})) << c.appStoreUrl;
  }
}

TEST(HouseAdNetwork, TheOverlayTakesEveryTouchSoNoStrokeStartsUnderIt) {
  NetworkScene scene;
  scene.Seconds(1);
  scene.network->ShowRewardedVideo();
  scene.Seconds(0.1);
  auto hits = scene.world.Service<engine::EventSystem>().RaycastAll({360, 640});
  ASSERT_FALSE(hits.empty());
  // Checks the whole list of hits and not just the front one: an object on another layer anywhere
  // under the finger could still let a stroke start.
  for (auto& hit : hits) EXPECT_EQ(hit.gameObject->layer, scene.world.LayerIndex("DontDraw"));
  scene.Click({360, 640});  // the poster: a click-through, the ad stays
  scene.Seconds(1 / 60.0);
  EXPECT_EQ(scene.network->showing(), Showing::Rewarded);
}

TEST(HouseAdNetwork, ARewardedVideoGrantsOnlyWhenItRunsToTheEnd) {
  NetworkScene scene;
  scene.Seconds(1);
  scene.Take();
  scene.network->ShowRewardedVideo();
  scene.Seconds(5.9);
  EXPECT_TRUE(scene.network->fullScreenView().close->activeSelf()) << "closable at once";
  // About 0.1 s is left, and the text rounds up to 1 s, so the countdown does not read 0 while the
  // reward is still to come.
  EXPECT_EQ(scene.network->fullScreenView().timer->text, "Reward in 1 s");
  // Brings the total to 6.1 s, just past the 6 s length. The end is reported before the reward,
  // and the close is not in the list yet because the end card is still up.
  scene.Seconds(0.2);
  EXPECT_EQ(scene.Take(),
            (std::vector<std::string>{"unavailable", "rewarded opened", "rewarded started",
                                      "impression rewarded_video", "rewarded ended", "rewarded"}));
  scene.Seconds(1);  // the end card closes by itself
  EXPECT_EQ(scene.network->showing(), Showing::None);
  // The closed video frees its slot, and a new load starts without being asked for. Its 0.5 s fit
  // into this second, hence the "available" at the end of the list.
  scene.Seconds(1);
  EXPECT_EQ(scene.Take(), (std::vector<std::string>{"rewarded closed", "available"}));
}

TEST(HouseAdNetwork, ARewardedVideoClosedEarlyGrantsNothing) {
  NetworkScene scene;
  scene.Seconds(1);
  scene.Take();
  scene.network->ShowRewardedVideo();
  // Closes half a second before the end, where a reward granted too early would be most likely to
  // show.
  scene.Seconds(5.5);
  scene.network->PressClose();
  // Waits far longer than the rest of the video and its end card would take, so a countdown still
  // running behind the closed ad would be noticed.
  scene.Seconds(10);
  std::vector<std::string> got = scene.Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "rewarded"), 0);
  EXPECT_EQ(std::count(got.begin(), got.end(), "rewarded ended"), 0);
  EXPECT_EQ(std::count(got.begin(), got.end(), "rewarded closed"), 1);
}

TEST(HouseAdNetwork, APauseStopsTheCountdown) {
  NetworkScene scene;
  scene.Seconds(1);
  scene.network->ShowRewardedVideo();
  scene.Seconds(3);
  scene.network->OnApplicationPause(true);
  // The world keeps stepping during the pause, so it is the network that must hold its own clock.
  // Counted in, these 10 s would have run the video to its end.
  scene.Seconds(10);
  scene.network->OnApplicationPause(false);
  EXPECT_EQ(scene.network->showing(), Showing::Rewarded);
  EXPECT_EQ(std::count(scene.got.begin(), scene.got.end(), "rewarded"), 0);
  // 3 s before the pause and 3.1 s after it make 6.1 s of playing time, enough for the one reward.
  scene.Seconds(3.1);
  EXPECT_EQ(std::count(scene.got.begin(), scene.got.end(), "rewarded"), 1);
}

TEST(HouseAdNetwork, TheBannerShowsAtTheBottomOnceLoadedUntilHidden) {
  HouseAdSettings settings = TestSettings();
  // A second ad makes it possible for the banner and the interstitial to carry different ones;
  // with a single entry a mix-up of their art would go unseen.
  settings.catalogue.push_back({"star_maze", "Star Maze", "ads.tagline.star_maze",
                                "ads/promo_star_maze", "ads/banner_star_maze", kPaintPopStore});
  NetworkScene scene(settings);
  backends::headless::RecordingRenderDevice device;
  scene.world.Service<engine::RenderContext>().device = &device;
  scene.network->LoadBanner(platform::BannerSize::Smart, platform::BannerPosition::Bottom);
  scene.network->LoadInterstitial();  // fills in the same step, with an ad of its own
  scene.Seconds(0.4);
  EXPECT_FALSE(scene.network->bannerVisible());
  // At 0.4 s of the 0.5 s latency the only picture made is the banner's. Its file name is kept in
  // the records and compared below with the art on screen.
  ASSERT_EQ(device.loads.size(), 1u) << "the banner's art is made while it loads";
  scene.Seconds(0.2);
  EXPECT_TRUE(scene.network->bannerVisible());
  engine::GameObject* art = scene.world.Find("Art");
  ASSERT_NE(art, nullptr);
  EXPECT_EQ(art->GetComponent<engine::Image>()->spriteFile(), device.loads[0].file)
      << "the art made ahead is the art shown";
  auto hits = scene.world.Service<engine::EventSystem>().RaycastAll({360, 40});
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].gameObject->name, "Banner");
  // The banner takes touches only where it is drawn: a point at height 40 hits it, while one at
  // 200 hits nothing and stays free for the game.
  EXPECT_TRUE(scene.world.Service<engine::EventSystem>().RaycastAll({360, 200}).empty());

  scene.network->HideBanner();
  scene.Seconds(0.1);
  EXPECT_FALSE(scene.network->bannerVisible());
  // The banner comes back without another load, so the counts below must stay at one although it
  // was shown twice.
  scene.network->DisplayBanner();
  scene.Seconds(0.1);
  EXPECT_TRUE(scene.network->bannerVisible());
  std::vector<std::string> got = scene.Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "banner loaded"), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), "impression banner"), 1) << "one per loaded banner";
  scene.world.Service<engine::RenderContext>().device = nullptr;
}

// The road of a reward and of an interstitial with the real network behind ShowAds and Bridge:
// the network replaces the recording SDK before ShowAds' start step.
std::shared_ptr<HouseAdNetwork> InstallNetwork(AdsScene& scene) {
  auto network = HouseAdNetwork::Create(scene.world, TestSettings());
  // Given before the first frame, so the loads start with the scene and one second of frames is
  // enough to have ads ready.
  network->SetConsent(true);
  scene.world.Service<engine::Devices>().Set<platform::AdSdk>(network);
  return network;
}

TEST(HouseAdsWithBridge, TheHintRewardReachesTheCallerOnlyAfterTheWholeVideo) {
  auto scene = std::make_unique<AdsScene>();
  auto network = InstallNetwork(*scene);
  scene->Frames(60);

  int hints = 0;
  scene->bridge->ShowRewardForHint([&] { ++hints; }, 6);
  // 5 s of the 6 s video: it is still on screen and the caller has heard nothing.
  scene->Frames(60 * 5);
  EXPECT_EQ(network->showing(), Showing::Rewarded);
  EXPECT_EQ(hints, 0);
  // At 7 s the video has passed its end, and the callback has run once.
  scene->Frames(60 * 2);
  EXPECT_EQ(hints, 1);
  ASSERT_FALSE(scene->analytics->events.empty());
  EXPECT_EQ(scene->analytics->events.back().name, "ad_impression");

  // Closed early: nothing, ever.
  scene->Frames(60 * 3);
  // Adds 100 where the hint callback adds 1, so a wrong total tells which of them ran: 101 would
  // mean this one, 2 the hint again.
  scene->bridge->ShowRewardForSkipLevel([&] { hints += 100; }, 6);
  scene->Frames(60 * 2);
  network->PressClose();
  // Long enough for the remaining 4 s of the video and its end card, so a late grant would change
  // the count.
  scene->Frames(60 * 10);
  EXPECT_EQ(hints, 1);
}

TEST(HouseAdsWithBridge, AnInterstitialAppearsUnderThePacingRuleAndItsCloseLoadsTheNext) {
  auto scene = std::make_unique<AdsScene>();
  auto network = InstallNetwork(*scene);
  scene->Frames(60);
  scene->bridge->ShowInterstitial(game::InterstitialPosition::ShowWinPopup);
  scene->Frames(1);
  EXPECT_EQ(network->showing(), Showing::None) << "within 15 s of the start";
  scene->StepUntilJustBefore(15);
  scene->bridge->ShowInterstitial(game::InterstitialPosition::NextButtonClick);
  scene->Frames(1);
  EXPECT_EQ(network->showing(), Showing::Interstitial);
  // 4 s exceed the 3 s close delay, so the press below is accepted.
  scene->Frames(60 * 4);
  network->PressClose();
  scene->Frames(60);
  EXPECT_TRUE(network->IsInterstitialReady()) << "the close started the next load";
  // An ad is known to be ready here, so only the pacing rule can hold it back: about 1 s has
  // passed since the close.
  scene->bridge->ShowInterstitial();
  scene->Frames(1);
  EXPECT_EQ(network->showing(), Showing::None) << "the close restarted the pause";
}

TEST(HouseAdCatalogue, TheShippedCatalogueNamesArtThatExists) {
  engine::World world;
  auto& assets = world.Service<engine::Assets>();
  assets.SetRoot(GAME_TEST_ASSET_DIR);
  auto ads =
      services::LoadHouseAdCatalogue(std::string(GAME_TEST_ASSET_DIR) + "/ads/house_ads.json");
  ASSERT_GE(ads.size(), 3u);
  for (const HouseAd& ad : ads) {
    EXPECT_FALSE(ad.title.empty()) << ad.id;
    EXPECT_NE(ad.title, "One Stroke") << "the house ads promote the studio's other games";
    EXPECT_TRUE(ad.storeUrl.starts_with("https://play.google.com/")) << ad.id;
    EXPECT_TRUE(ad.appStoreUrl.starts_with("https://apps.apple.com/")) << ad.id;
    // An empty path means that no picture was found, so a misspelt name in the catalogue fails
    // here with that name in the message.
    EXPECT_NE(assets.PictureFile(ad.picture), "") << ad.picture;
    EXPECT_NE(assets.PictureFile(ad.banner), "") << ad.banner;
  }
  // Checked apart from the loop because the catalogue entries do not name this picture.
  EXPECT_NE(assets.PictureFile("ads/close"), "");
}

TEST(HouseAdCatalogue, ABrokenCatalogueGivesNoAdsAndAClearLine) {
  // Set up before the loads, as it has to be in place when the lines are logged.
  engine::ScopedLogCapture log;
  EXPECT_TRUE(services::LoadHouseAdCatalogue(std::string(GAME_TEST_FIXTURE_DIR) +
                                             "/ads/broken_catalogue.json")
                  .empty());
  EXPECT_TRUE(log->Contains("catalogue is not"));
  // A missing file gives the same empty list as a malformed one, but a line of its own, so the log
  // tells the two apart.
  EXPECT_TRUE(services::LoadHouseAdCatalogue("/nonexistent/house_ads.json").empty());
  EXPECT_TRUE(log->Contains("catalogue not found"));
}

}  // namespace
}  // namespace ads_test
