#pragma once
// ShowAds: the one component that talks to the ad mediation SDK. It shows interstitials under
// the pacing rule on GlobalVariable::timerad, shows rewarded videos and hands each reward back
// through the request's success event from its main-thread queue, loads the bottom banner,
// reports impressions to analytics, forwards pause and resume to the SDK and starts the social
// SDK. Game code reaches it only through Bridge.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/action_queue.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ads/success_event.h"
#include "platform/ad_sdk.h"

namespace game {

class ShowAds : public engine::Component {
 public:
  // The live controller of `world`; found in the scene when none has been set yet (nullptr
  // when the scene has none).
  static ShowAds* Instance(engine::World& world);

  // Start of the current interstitial pause, in seconds of the game clock; negative: no pause.
  float timecallshowinter = 0;
  engine::ActionQueue ExecuteOnMainThread;
  // The success event of the latest rewarded request; kept after it has been invoked.
  SuccessEventPtr onSuccessEvent;

  // Queues an interstitial attempt under the pacing rule.
  void ShowInterstitial();
  // Queues a rewarded video; `onSuccessEvent` is invoked from this queue for each reward.
  void ShowAd(SuccessEventPtr onSuccessEvent);
  void showBanner();
  void hideBanner();
  // The ad SDK has a rewarded video ready to show now.
  bool RewardedVideoAvailable() const { return sdk_ && sdk_->IsRewardedVideoAvailable(); }
  void settimeshowad(float time) { timecallshowinter = time; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<ShowAds> mInstance;

  float Now() const;
  void StartSocial();
  void RegisterHandlers(platform::AdEvents& events);
  void InterstitialAttempt();
  void RewardedShow(SuccessEventPtr event);
  void RewardGrant();
  void ImpressionReport(const std::optional<platform::ImpressionData>& impressionData);

  // SDK event handlers, registered at start in this order.
  void RewardedVideoAdOpenedEvent() {}
  void RewardedVideoAdClickedEvent(const platform::AdPlacement&) {}
  void RewardedVideoAdClosedEvent() {}
  void RewardedVideoAvailabilityChangedEvent(bool) {}
  void RewardedVideoAdStartedEvent() {}
  void RewardedVideoAdEndedEvent() {}
  void RewardedVideoAdRewardedEvent(const platform::AdPlacement& placement);
  void RewardedVideoAdShowFailedEvent(const platform::AdError&) {}
  void InterstitialAdReadyEvent() {}
  void InterstitialAdLoadFailedEvent(const platform::AdError&) {}
  void InterstitialAdShowSucceededEvent() {}
  void InterstitialAdShowFailedEvent(const platform::AdError&) {}
  void InterstitialAdClickedEvent() {}
  void InterstitialAdOpenedEvent() {}
  void InterstitialAdClosedEvent();
  void BannerAdLoadedEvent() {}
  void ImpressionSuccessEvent(const std::optional<platform::ImpressionData>& impressionData);

  std::shared_ptr<platform::AdSdk> sdk_;  // held so the handlers can be removed at destroy
  std::vector<std::function<void()>> removeHandlers_;
  bool isCopy_ = false;
};

}  // namespace game
