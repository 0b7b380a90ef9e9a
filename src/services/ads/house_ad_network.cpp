/*
 * Plays the part of an ad SDK with timers, a catalogue and a queue of events. A load request only
 * sets a state and a timer; Step counts the timers down, decides whether each load fills, runs the
 * ad on screen and the banner, and last raises the queued events. Nothing loads until SetConsent
 * has been called, which also starts the rewarded loads. Interstitial, rewarded and banner loads
 * have separate states but take their ads from one rotation and share the queue, so listeners hear
 * events in the order they were posted.
 */
#include "services/ads/house_ad_network.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/assets/assets.h"
#include "engine/core/devices.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/render_context.h"
#include "engine/text/strings.h"
#include "engine/ui/image.h"
#include "platform/log.h"
#include "platform/url_opener.h"

namespace services {

namespace {

constexpr const char* kNetworkName = "house";

// Sent with both the click and the reward event of a rewarded video, so both name the same
// placement.
const platform::AdPlacement kRewardPlacement{"DefaultRewardedVideo", "Reward", 1};

// Leaves `out` alone unless the whole text is a number in range, so the caller's default survives:
// "0.5" is taken, "0.5x" and an empty text are not. The finite check is needed for "nan", which
// would slip through both range comparisons.
bool ReadNumber(const char* variable, double low, double high, double& out) {
  const char* text = std::getenv(variable);
  if (!text) return false;
  char* end = nullptr;
  double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(value) || value < low || value > high) {
    platform::Log::Error(std::string(variable) + " ignored: not a number from " +
                         std::to_string(low) + " to " + std::to_string(high));
    return false;
  }
  out = value;
  return true;
}

}  // namespace

HouseAdSettings HouseAdSettingsFromEnvironment() {
  // The catalogue stays empty here; the caller has to fill it before Create, or no load will fill.
  HouseAdSettings settings;
  ReadNumber("GAME_ADS_FILL_RATE", 0, 1, settings.fillRate);
  ReadNumber("GAME_ADS_LATENCY", 0, 60, settings.loadLatency);
  return settings;
}

std::shared_ptr<HouseAdNetwork> HouseAdNetwork::Create(engine::World& world,
                                                       HouseAdSettings settings) {
  // The network must be owned by a shared_ptr, because the button listeners get their weak
  // pointers from weak_from_this. The constructor is private, so make_shared cannot reach it.
  std::shared_ptr<HouseAdNetwork> network(new HouseAdNetwork(world, std::move(settings)));
  std::weak_ptr<HouseAdNetwork> weak = network;
  // The world keeps this system after the network is gone. The weak pointer makes it do nothing
  // then, and the locked one keeps the network alive for the whole step, even if a handler drops
  // the last other owner.
  world.AddSystem(engine::FramePhase::BeforeUpdate, [weak, &world] {
    if (auto live = weak.lock()) live->Step(world.clock().unscaledDeltaTime);
  });
  return network;
}

HouseAdNetwork::HouseAdNetwork(engine::World& world, HouseAdSettings settings)
    : world_(world),
      settings_(std::move(settings)),
      random_(settings_.seed ? settings_.seed : std::random_device{}()) {
  if (settings_.catalogue.empty())
    platform::Log::Error("House ads: the catalogue is empty; no ad will fill");
}

HouseAdNetwork::~HouseAdNetwork() = default;

// Rates of 0 and 1 are settled without a draw, so they are exact. In between, a draw from 0 up to
// but not including 1 is compared with the rate: at 0.25, a draw of 0.2 fills and 0.25 does not.
bool HouseAdNetwork::Fills() {
  if (settings_.catalogue.empty() || settings_.fillRate <= 0) return false;
  if (settings_.fillRate >= 1) return true;
  return std::uniform_real_distribution<double>(0, 1)(random_) < settings_.fillRate;
}

// A full-screen load that fills is given its ad then, as an ad SDK downloads the creative: its
// poster is made while it waits to be shown.
HouseAd HouseAdNetwork::Filled() {
  HouseAd ad = *Pick();  // a load only fills with a non-empty catalogue
  PrepareFullScreenAd(world_, ad, settings_.sortingOrder);
  return ad;
}

// Takes the catalogue in turn, wrapping round: with three ads, the fourth pick is the first ad
// again. The pointer refers into the settings, so callers copy the ad they keep.
const HouseAd* HouseAdNetwork::Pick() {
  if (settings_.catalogue.empty()) return nullptr;
  const HouseAd* ad = &settings_.catalogue[next_ % settings_.catalogue.size()];
  ++next_;
  return ad;
}

platform::ImpressionData HouseAdNetwork::Impression(const char* unit, const HouseAd& ad,
                                                    double revenue) const {
  return {kNetworkName, unit, ad.id, revenue};
}

void HouseAdNetwork::SetConsent(bool personalisedAds) {
  // Only the first call starts loads; later ones just change the kind of ads requested. The flag
  // has to be set before the loads below, or they would put themselves off again.
  const bool first = !consentGiven_;
  consentGiven_ = true;
  personalised_ = personalisedAds;
  platform::Log::Info(std::string("House ads: requesting ") +
                      (personalisedAds ? "personalised" : "non-personalised") + " ads");
  if (!first) return;
  // Rewarded videos load by themselves, as mediation SDKs do, once the network may request.
  StartRewardedLoad(0);
  // The wish is cleared as it is read, so however many loads were asked for before the consent,
  // one is started.
  if (std::exchange(interstitialWanted_, false)) LoadInterstitial();
  if (std::exchange(bannerLoadWanted_, false))
    LoadBanner(platform::BannerSize::Smart, platform::BannerPosition::Bottom);
}

void HouseAdNetwork::LoadInterstitial() {
  if (!consentGiven_) {
    interstitialWanted_ = true;
    return;
  }
  if (interstitial_ != Load::None) return;  // loading or loaded already
  interstitial_ = Load::Loading;
  interstitialTimer_ = settings_.loadLatency;
}

// The latency comes on top of the delay: with the defaults, a retry after no fill is decided 10 +
// 0.8 = 10.8 seconds later.
void HouseAdNetwork::StartRewardedLoad(double delay) {
  rewarded_ = Load::Loading;
  rewardedTimer_ = delay + settings_.loadLatency;
}

void HouseAdNetwork::ShowInterstitial() {
  // Checked before the load state, so a call made while another ad shows fails without using up an
  // interstitial that is ready.
  if (showing_ != Showing::None) {
    Post([this] { events_.interstitialAdShowFailed.Raise({2, "Another ad is showing"}); });
    return;
  }
  if (interstitial_ != Load::Ready) {
    Post([this] { events_.interstitialAdShowFailed.Raise({1, "No interstitial loaded"}); });
    return;
  }
  // A loaded interstitial is good for one showing. The game has to call LoadInterstitial again,
  // and may do so while this one is still on screen.
  interstitial_ = Load::None;
  OpenFullScreen(Showing::Interstitial);
  // Built now and captured by value, so the report stays with this ad whatever showingAd_ holds
  // when the event is raised.
  auto impression = Impression("interstitial", showingAd_, settings_.interstitialRevenue);
  Post([this, impression] {
    events_.interstitialAdOpened.Raise();
    events_.interstitialAdShowSucceeded.Raise();
    events_.impressionSuccess.Raise(impression);
  });
}

void HouseAdNetwork::ShowRewardedVideo() {
  if (showing_ != Showing::None) {
    Post([this] { events_.rewardedVideoAdShowFailed.Raise({2, "Another ad is showing"}); });
    return;
  }
  if (rewarded_ != Load::Ready) {
    Post([this] { events_.rewardedVideoAdShowFailed.Raise({1, "No rewarded video available"}); });
    return;
  }
  // Not reloaded here: the next rewarded load starts when this ad closes, so there is none
  // available while it shows.
  rewarded_ = Load::None;
  OpenFullScreen(Showing::Rewarded);
  auto impression = Impression("rewarded_video", showingAd_, settings_.rewardedRevenue);
  Post([this, impression] {
    events_.rewardedVideoAvailabilityChanged.Raise(false);
    events_.rewardedVideoAdOpened.Raise();
    events_.rewardedVideoAdStarted.Raise();
    events_.impressionSuccess.Raise(impression);
  });
}

void HouseAdNetwork::OpenFullScreen(Showing kind) {
  // A copy, because a new interstitial load may fill and replace interstitialAd_ while this ad is
  // on screen.
  showingAd_ = kind == Showing::Interstitial ? interstitialAd_ : rewardedAd_;
  showing_ = kind;
  elapsed_ = 0;
  rewardGranted_ = false;
  view_ = BuildFullScreenAd(world_, showingAd_, settings_.sortingOrder, kind == Showing::Rewarded);
  // The listeners belong to the view's buttons, not to the network, so they hold it weakly: they
  // neither keep it alive nor call into it once it is gone.
  std::weak_ptr<HouseAdNetwork> weak = weak_from_this();
  if (auto* close = view_.closeButton.get())
    close->onClick.AddListener([weak] {
      if (auto live = weak.lock()) live->PressClose();
    });
  if (auto* poster = view_.poster.get())
    poster->onClick.AddListener([weak] {
      if (auto live = weak.lock()) live->PressAd();
    });
  if (kind == Showing::Rewarded)
    if (auto* close = view_.close.get()) close->SetActive(true);  // closing early forfeits
  platform::Log::Info(std::string("House ad shown: ") +
                      (kind == Showing::Rewarded ? "rewarded video " : "interstitial ") +
                      showingAd_.id);
}

// Does nothing while the close control is hidden, so neither the back key nor a direct call can
// cut an interstitial's delay short.
void HouseAdNetwork::PressClose() {
  if (showing_ == Showing::None) return;
  auto* close = view_.close.get();
  if (!close || !close->activeSelf()) return;
  CloseFullScreen();
}

void HouseAdNetwork::PressAd() {
  if (showing_ == Showing::Interstitial) {
    Post([this] { events_.interstitialAdClicked.Raise(); });
  } else if (showing_ == Showing::Rewarded) {
    Post([this] { events_.rewardedVideoAdClicked.Raise(kRewardPlacement); });
  }
  platform::Log::Info("House ad clicked: " + showingAd_.id);
  OpenStorePage(showingAd_);
}

void HouseAdNetwork::OpenStorePage(const HouseAd& ad) {
  if (ad.storeUrl.empty()) return;
  if (auto* opener = world_.Service<engine::Devices>().Get<platform::UrlOpener>())
    opener->OpenUrl(std::string(platform::StoreLink(*opener, ad.storeUrl, ad.appStoreUrl)));
  else
    platform::Log::Error("House ads: no URL opener for the store page of " + ad.id);
}

void HouseAdNetwork::CloseFullScreen() {
  Showing kind = showing_;
  // Cleared first, so that the ad counts as over from here on; the kind is kept aside to choose
  // the closing event below.
  showing_ = Showing::None;
  if (auto* root = view_.root.get()) world_.Destroy(root);
  // The poster is a full screen of pixels that the next ad may not show again.
  auto* poster = view_.frame ? view_.frame->GetComponent<engine::Image>() : nullptr;
  // The picture's name is read from the view, so this has to come before the view is emptied.
  if (auto* device = world_.Service<engine::RenderContext>().device; device && poster)
    device->ReleaseImage(world_.Service<engine::Assets>().PictureFile(poster->sprite));
  view_ = {};
  if (kind == Showing::Interstitial) {
    Post([this] { events_.interstitialAdClosed.Raise(); });
  } else {
    // The queue keeps its order, so after a full run listeners hear of the reward before the
    // close. After an early close no reward was posted.
    Post([this] { events_.rewardedVideoAdClosed.Raise(); });
    StartRewardedLoad(0);
  }
}

void HouseAdNetwork::LoadBanner(platform::BannerSize, platform::BannerPosition position) {
  if (position != platform::BannerPosition::Bottom)
    platform::Log::Error("House ads: banners are shown at the bottom only");
  if (!consentGiven_) {
    bannerLoadWanted_ = true;
    return;
  }
  // Only a load under way blocks a new one. Loading again over a ready banner is allowed and hides
  // the strip until the new load fills.
  if (bannerLoad_ == Load::Loading) return;
  bannerLoad_ = Load::Loading;
  bannerTimer_ = settings_.loadLatency;
  // As an ad SDK downloads the creative while the load waits, its art is made meanwhile.
  const HouseAd* ad = Pick();
  // Chosen at the request, not at the fill as for full-screen ads. An empty catalogue leaves this
  // unset, and the load then fails when its timer runs out.
  bannerLoading_ = ad ? std::optional<HouseAd>(*ad) : std::nullopt;
  if (bannerLoading_)
    PrepareBanner(world_, *bannerLoading_, settings_.sortingOrder - 1, settings_.bannerHeight);
}

void HouseAdNetwork::DisplayBanner() { bannerWanted_ = true; }
void HouseAdNetwork::HideBanner() { bannerWanted_ = false; }

bool HouseAdNetwork::bannerVisible() const {
  auto* root = banner_.root.get();
  return root && root->activeInHierarchy();
}

void HouseAdNetwork::Step(float seconds) {
  // A pause stops the load timers and the full-screen ad, while the banner and the queued events
  // below still go on.
  if (!paused_) {
    // The timer counts down only while loading, as the state is tested first. A latency of 0.8
    // with steps of 0.25 leaves 0.55, 0.3, 0.05 and then -0.2, so the fourth step decides.
    if (interstitial_ == Load::Loading && (interstitialTimer_ -= seconds) <= 0) {
      if (Fills()) {
        interstitial_ = Load::Ready;
        interstitialAd_ = Filled();
        Post([this] { events_.interstitialAdReady.Raise(); });
      } else {
        interstitial_ = Load::None;
        Post([this] { events_.interstitialAdLoadFailed.Raise({509, "No fill"}); });
      }
    }
    if (rewarded_ == Load::Loading && (rewardedTimer_ -= seconds) <= 0) {
      if (Fills()) {
        rewarded_ = Load::Ready;
        rewardedAd_ = Filled();
        Post([this] { events_.rewardedVideoAvailabilityChanged.Raise(true); });
      } else {
        // No failure event is raised for a rewarded video; it simply tries again later.
        StartRewardedLoad(settings_.rewardedRetry);
      }
    }
    if (bannerLoad_ == Load::Loading && (bannerTimer_ -= seconds) <= 0) {
      if (bannerLoading_ && Fills()) {
        bannerLoad_ = Load::Ready;
        bannerAd_ = *bannerLoading_;
        bannerCounted_ = false;
        // The old strip shows the previous ad. Once it is dropped, StepBanner builds a new one in
        // this same step if the banner is wanted.
        if (auto* root = banner_.root.get()) world_.Destroy(root);
        banner_ = {};
        Post([this] { events_.bannerAdLoaded.Raise(); });
      } else {
        bannerLoad_ = Load::None;
        Post([this] { events_.bannerAdLoadFailed.Raise({509, "No fill"}); });
      }
    }
    StepFullScreen(seconds);
  }
  StepBanner();

  // Raise what was posted until now; what these handlers post waits for the next step.
  for (size_t n = pending_.size(); n > 0 && !pending_.empty(); --n) {
    // Taken out of the queue before it runs, so a handler may post more events or even step the
    // network without this one being raised twice.
    auto raise = std::move(pending_.front());
    pending_.pop_front();
    raise();
  }
}

void HouseAdNetwork::StepFullScreen(float seconds) {
  if (showing_ == Showing::None) return;
  if (!view_.root) {  // removed from outside (a scene change): the ad is over
    platform::Log::Error("House ad removed while showing; closed");
    CloseFullScreen();
    return;
  }
  FitPoster(view_);
  // The back key belongs to the ad while it shows: it closes the ad once the close control
  // shows, and never reaches the game below.
  if (world_.input().TakeBack()) PressClose();
  // The back key may just have closed the ad and emptied the view.
  if (showing_ == Showing::None) return;
  elapsed_ += seconds;
  auto* timer = view_.timer.get();
  if (showing_ == Showing::Interstitial) {
    auto* close = view_.close.get();
    bool closable = elapsed_ >= settings_.closeDelay;
    if (close && closable && !close->activeSelf()) close->SetActive(true);
    // Rounded up, so the count never shows 0 while the control is still hidden: 0.5 seconds into a
    // delay of 3, 2.5 are left and it reads 3.
    if (timer)
      timer->text = closable ? "" : std::to_string(int(std::ceil(settings_.closeDelay - elapsed_)));
    return;
  }
  // The flag makes the reward a single event, although this stays true on every later step until
  // the ad closes.
  if (!rewardGranted_ && elapsed_ >= settings_.rewardedLength) {
    rewardGranted_ = true;
    Post([this] {
      events_.rewardedVideoAdEnded.Raise();
      events_.rewardedVideoAdRewarded.Raise(kRewardPlacement);
    });
  }
  if (timer)
    timer->text = rewardGranted_
                      ? engine::Tr("ads.reward.earned")
                      : engine::Strings::Format(
                            "ads.reward.in",
                            {std::to_string(int(std::ceil(settings_.rewardedLength - elapsed_)))});
  // With the defaults the ad closes itself at 10 + 2.5 = 12.5 seconds. The player can close it
  // sooner and keeps the reward once the countdown is over.
  if (rewardGranted_ && elapsed_ >= settings_.rewardedLength + settings_.endCardSeconds)
    CloseFullScreen();
}

void HouseAdNetwork::StepBanner() {
  bool show = bannerLoad_ == Load::Ready && bannerWanted_;
  // Built only when first needed, and again if something outside removed it. One order below the
  // full-screen ads, it stays under them: 29999 against 30000 by default.
  if (show && !banner_.root) {
    banner_ = BuildBanner(world_, bannerAd_, settings_.sortingOrder - 1, settings_.bannerHeight);
    std::weak_ptr<HouseAdNetwork> weak = weak_from_this();
    if (auto* button = banner_.button.get())
      button->onClick.AddListener([weak] {
        if (auto live = weak.lock()) {
          platform::Log::Info("House ad clicked: " + live->bannerAd_.id);
          live->OpenStorePage(live->bannerAd_);
        }
      });
  }
  // Hiding only deactivates the strip, so DisplayBanner brings the same one back.
  if (auto* root = banner_.root.get(); root && root->activeSelf() != show) root->SetActive(show);
  // Counted when the banner is first to be shown, not when it loads. Hiding, showing or rebuilding
  // it adds no second impression; only a new fill resets the flag.
  if (show && !bannerCounted_) {
    bannerCounted_ = true;
    auto impression = Impression("banner", bannerAd_, settings_.bannerRevenue);
    Post([this, impression] { events_.impressionSuccess.Raise(impression); });
  }
}

}  // namespace services
