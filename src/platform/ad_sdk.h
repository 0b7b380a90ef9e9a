#pragma once
// Ad mediation SDK: interstitials, rewarded videos, a banner and impression reports.
//
// Threads: every call is made on the main thread, and the SDK raises every event on the main
// thread too (from its own per-frame step), never inside the call that caused it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A list of handlers raised in the order they were added. Handlers may add or remove handlers
// while the event runs; a handler removed meanwhile is not called any more.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using HandlerId = uint64_t;

  HandlerId Add(Handler handler) {
    handlers_.push_back({nextId_, std::move(handler)});
    return nextId_++;
  }
  void Remove(HandlerId id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
  }
  size_t handlerCount() const { return handlers_.size(); }

  void Raise(Args... args) const {
    std::vector<HandlerId> ids;
    for (const auto& h : handlers_) ids.push_back(h.first);
    for (HandlerId id : ids)
      for (const auto& h : handlers_)
        if (h.first == id) {
          Handler copy = h.second;  // the handler may remove itself
          copy(args...);
          break;
        }
  }

 private:
  std::vector<std::pair<HandlerId, Handler>> handlers_;
  HandlerId nextId_ = 1;
};

// The ad placement a rewarded video was shown for, with its reward.
struct AdPlacement {
  std::string placementName;
  std::string rewardName;
  int rewardAmount = 0;
};

struct AdError {
  int code = 0;
  std::string description;
};

// Revenue data of one ad impression.
struct ImpressionData {
  std::string adNetwork;          // the network that served the ad
  std::string adUnit;             // "interstitial", "rewarded_video", "banner"
  std::string instanceName;       // the network's ad instance
  std::optional<double> revenue;  // USD; absent when the network did not report it
};

enum class BannerSize { Smart };  // full screen width, height by screen class
enum class BannerPosition : int32_t { Top = 1, Bottom = 2 };

// The SDK's events, in the groups the SDK documents them.
struct AdEvents {
  AdEvent<> rewardedVideoAdOpened;
  AdEvent<const AdPlacement&> rewardedVideoAdClicked;
  AdEvent<> rewardedVideoAdClosed;
  AdEvent<bool> rewardedVideoAvailabilityChanged;
  AdEvent<> rewardedVideoAdStarted;
  AdEvent<> rewardedVideoAdEnded;
  AdEvent<const AdPlacement&> rewardedVideoAdRewarded;
  AdEvent<const AdError&> rewardedVideoAdShowFailed;

  AdEvent<> interstitialAdReady;
  AdEvent<const AdError&> interstitialAdLoadFailed;
  AdEvent<> interstitialAdShowSucceeded;
  AdEvent<const AdError&> interstitialAdShowFailed;
  AdEvent<> interstitialAdClicked;
  AdEvent<> interstitialAdOpened;
  AdEvent<> interstitialAdClosed;

  AdEvent<> bannerAdLoaded;
  AdEvent<const AdError&> bannerAdLoadFailed;

  // Absent data: the SDK reported an impression without its details.
  AdEvent<const std::optional<ImpressionData>&> impressionSuccess;
};

class AdSdk {
 public:
  virtual ~AdSdk() = default;

  AdEvents& events() { return events_; }

  // Starts loading an interstitial; interstitialAdReady or interstitialAdLoadFailed follows.
  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() const = 0;
  // Shows the loaded interstitial; without one, interstitialAdShowFailed follows.
  virtual void ShowInterstitial() = 0;
  // Shows a rewarded video; without one available, rewardedVideoAdShowFailed follows.
  virtual void ShowRewardedVideo() = 0;
  virtual bool IsRewardedVideoAvailable() const = 0;
  // Loads a banner for the position; it stays hidden until DisplayBanner.
  virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;
  // The app went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool isPaused) = 0;
  // The player's choice about personalised ads. No ad request leaves the device before the SDK
  // has been told: loads asked for earlier wait for it. Refused: only non-personalised ads are
  // requested from then on.
  virtual void SetConsent(bool personalisedAds) = 0;

 protected:
  AdEvents events_;
};

}  // namespace platform
