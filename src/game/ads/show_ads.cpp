/*
 * Connects the game's ad requests with the ad SDK. Awake settles which instance stays, Start takes
 * the SDK and adds the event handlers, and OnDestroy removes them. Interstitial and rewarded
 * requests, and the SDK's reward and impression events, go through ExecuteOnMainThread, which
 * Update drains; banner calls go straight to the SDK. Both kinds of full-screen ad write
 * timecallshowinter, the time from which the pause before the next interstitial is counted.
 */
#include "game/ads/show_ads.h"

#include <string>
#include <utility>

#include "engine/core/app_events.h"
#include "engine/core/devices.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/persistence/global_variable.h"
#include "platform/analytics.h"
#include "platform/social.h"

namespace game {

namespace {

// Adds `handler` to `event` and returns the action that removes it again.
template <class Event, class Handler>
std::function<void()> Register(Event& event, Handler handler) {
  // The returned action refers to the event itself, so it must be called while the event still
  // exists.
  auto id = event.Add(std::move(handler));
  return [&event, id] { event.Remove(id); };
}

}  // namespace

ShowAds* ShowAds::Instance(engine::World& world) {
  if (ShowAds* live = mInstance.get(); live && &live->world() == &world) return live;
  ShowAds* found = world.FindObjectOfType<ShowAds>();
  if (found) mInstance = found;
  return found;
}

float ShowAds::Now() const { return static_cast<float>(world().clock().time); }

void ShowAds::Awake() {
  if (ShowAds* live = mInstance.get(); live && live != this && &live->world() == &world()) {
    // Start sees this flag and returns, so a copy adds no second set of SDK handlers.
    isCopy_ = true;
    world().Destroy(&gameObject());
    return;
  }
  mInstance = this;
  world().KeepAcrossScenes(&gameObject());
  // Counting from here makes the first interstitial wait too: woken at 2 with a timerad of 30,
  // requests before 32 do nothing.
  timecallshowinter = Now();
  StartSocial();

  engine::Ref<ShowAds> self(this);
  // OnDestroy does not remove this listener, so it holds a Ref and tests it on each call; sdk_ is
  // also empty until Start.
  world().Service<engine::AppEvents>().OnPause.AddListener([self](bool isPaused) {
    if (ShowAds* ads = self.get(); ads && ads->sdk_) ads->sdk_->OnApplicationPause(isPaused);
  });
}

void ShowAds::StartSocial() {
  auto* social = world().Service<engine::Devices>().Get<platform::SocialSdk>();
  if (!social) {
    engine::Log::Error("ShowAds: no social SDK installed");
    return;
  }
  if (social->IsInitialized()) {
    social->ActivateApp();
  } else {
    social->Init([] {},
                 [](bool isGameShown) {
                   engine::Log::Info(std::string("Social SDK isGameShown ") +
                                     (isGameShown ? "true" : "false"));
                 });
  }
}

void ShowAds::Start() {
  if (isCopy_) return;
  sdk_ = world().Service<engine::Devices>().Share<platform::AdSdk>();
  if (!sdk_) {
    engine::Log::Error("ShowAds: no ad SDK installed; no ad will be shown");
    return;
  }
  platform::AdEvents& events = sdk_->events();
  // Handlers are added before the first load so that its outcome is not missed.
  RegisterHandlers(events);
  sdk_->LoadInterstitial();
  removeHandlers_.push_back(Register(events.bannerAdLoaded, [this] { BannerAdLoadedEvent(); }));
  sdk_->LoadBanner(platform::BannerSize::Smart, platform::BannerPosition::Bottom);
  removeHandlers_.push_back(Register(
      events.impressionSuccess,
      [this](const std::optional<platform::ImpressionData>& d) { ImpressionSuccessEvent(d); }));
}

// The handlers capture this directly, so each remover must be kept in removeHandlers_ and run
// before the component goes.
void ShowAds::RegisterHandlers(platform::AdEvents& e) {
  auto add = [this](std::function<void()> remove) { removeHandlers_.push_back(std::move(remove)); };
  add(Register(e.rewardedVideoAdOpened, [this] { RewardedVideoAdOpenedEvent(); }));
  add(Register(e.rewardedVideoAdClicked,
               [this](const platform::AdPlacement& obj) { RewardedVideoAdClickedEvent(obj); }));
  add(Register(e.rewardedVideoAdClosed, [this] { RewardedVideoAdClosedEvent(); }));
  add(Register(e.rewardedVideoAvailabilityChanged,
               [this](bool available) { RewardedVideoAvailabilityChangedEvent(available); }));
  add(Register(e.rewardedVideoAdStarted, [this] { RewardedVideoAdStartedEvent(); }));
  add(Register(e.rewardedVideoAdEnded, [this] { RewardedVideoAdEndedEvent(); }));
  add(Register(e.rewardedVideoAdRewarded, [this](const platform::AdPlacement& placement) {
    RewardedVideoAdRewardedEvent(placement);
  }));
  add(Register(e.rewardedVideoAdShowFailed,
               [this](const platform::AdError& error) { RewardedVideoAdShowFailedEvent(error); }));
  add(Register(e.interstitialAdReady, [this] { InterstitialAdReadyEvent(); }));
  add(Register(e.interstitialAdLoadFailed,
               [this](const platform::AdError& error) { InterstitialAdLoadFailedEvent(error); }));
  add(Register(e.interstitialAdShowSucceeded, [this] { InterstitialAdShowSucceededEvent(); }));
  add(Register(e.interstitialAdShowFailed,
               [this](const platform::AdError& error) { InterstitialAdShowFailedEvent(error); }));
  add(Register(e.interstitialAdClicked, [this] { InterstitialAdClickedEvent(); }));
  add(Register(e.interstitialAdOpened, [this] { InterstitialAdOpenedEvent(); }));
  add(Register(e.interstitialAdClosed, [this] { InterstitialAdClosedEvent(); }));
}

void ShowAds::Update() { ExecuteOnMainThread.Drain(); }

void ShowAds::OnDestroy() {
  // The removers touch the SDK's events, so they run before sdk_ is released.
  for (auto& remove : removeHandlers_) remove();
  removeHandlers_.clear();
  sdk_.reset();
}

void ShowAds::ShowInterstitial() {
  // Bound by Ref: a request still queued when this component is destroyed does nothing.
  ExecuteOnMainThread.Enqueue([self = engine::Ref<ShowAds>(this)] {
    if (ShowAds* ads = self.get()) ads->InterstitialAttempt();
  });
}

void ShowAds::ShowAd(SuccessEventPtr event) {
  ExecuteOnMainThread.Enqueue([self = engine::Ref<ShowAds>(this), event = std::move(event)] {
    if (ShowAds* ads = self.get()) ads->RewardedShow(event);
  });
}

void ShowAds::showBanner() {
  if (sdk_) sdk_->DisplayBanner();
}

void ShowAds::hideBanner() {
  if (sdk_) sdk_->HideBanner();
}

void ShowAds::InterstitialAttempt() {
  // With timecallshowinter at 100 and timerad at 30, a request at 120 is dropped and one at 130
  // passes. A negative timecallshowinter turns the pause off.
  if (timecallshowinter >= 0 && Now() - timecallshowinter < GlobalVariable::timerad) return;
  if (!sdk_) return;
  // An ad that is not ready is only loaded, so this request shows nothing and a later one may.
  if (sdk_->IsInterstitialReady())
    sdk_->ShowInterstitial();
  else
    sdk_->LoadInterstitial();
}

void ShowAds::RewardedShow(SuccessEventPtr event) {
  timecallshowinter = Now();
  // Replacing the event lets go of the previous request, so only the latest can be rewarded; it is
  // set before the video is asked for so that a reward finds it.
  onSuccessEvent = std::move(event);
  if (sdk_) sdk_->ShowRewardedVideo();
}

void ShowAds::RewardGrant() {
  // The pause starts again at the reward. onSuccessEvent stays set, so a further reward before the
  // next request invokes it again.
  timecallshowinter = Now();
  // Held for the call, so a listener that starts a new request cannot free it mid-invoke.
  if (SuccessEventPtr event = onSuccessEvent) event->Invoke();
}

// Queued rather than granted inside the SDK's callback; the caller's action then passes through
// the bridge's queue as well.
void ShowAds::RewardedVideoAdRewardedEvent(const platform::AdPlacement&) {
  ExecuteOnMainThread.Enqueue([self = engine::Ref<ShowAds>(this)] {
    if (ShowAds* ads = self.get()) ads->RewardGrant();
  });
}

void ShowAds::InterstitialAdClosedEvent() {
  // The pause counts from the closing, not the showing, and the next ad is loaded ahead of its
  // request.
  timecallshowinter = Now();
  if (sdk_) sdk_->LoadInterstitial();
}

void ShowAds::ImpressionSuccessEvent(
    const std::optional<platform::ImpressionData>& impressionData) {
  // The data is copied into the action, as the reference may not outlive the event.
  ExecuteOnMainThread.Enqueue([self = engine::Ref<ShowAds>(this), impressionData] {
    if (ShowAds* ads = self.get()) ads->ImpressionReport(impressionData);
  });
}

void ShowAds::ImpressionReport(const std::optional<platform::ImpressionData>& impressionData) {
  if (!impressionData) return;
  if (!impressionData->revenue) {
    // An impression without revenue would report a false value; it is logged, not sent.
    engine::Log::Info("ad_impression without revenue from " + impressionData->adNetwork);
    return;
  }
  auto* analytics = world().Service<engine::Devices>().Get<platform::Analytics>();
  if (!analytics) {
    engine::Log::Error("ShowAds: no analytics client installed; ad_impression not sent");
    return;
  }
  // The amount goes out as US dollars without conversion, so revenue must already be in that
  // currency.
  analytics->LogEvent("ad_impression", {
                                           {"ad_platform", std::string(GAME_AD_PLATFORM)},
                                           {"ad_source", impressionData->adNetwork},
                                           {"ad_unit_name", impressionData->adUnit},
                                           {"ad_format", impressionData->instanceName},
                                           {"currency", std::string("USD")},
                                           {"value", *impressionData->revenue},
                                       });
}

}  // namespace game
