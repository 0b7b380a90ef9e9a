#pragma once
// The house-ad network: the game's ad mediation SDK. It "serves" the studio's own promotions
// from a catalogue shipped with the game:
//   - loads take a short latency and then fill or not, by the fill rate;
//   - an interstitial is a full-screen poster whose close control appears after a few seconds;
//   - a rewarded video is a full-screen countdown; it grants the reward only when it runs to the
//     end, and a close before that grants nothing;
//   - the banner is a strip at the bottom of the screen, shown once loaded until hidden;
//   - every ad shown raises an impression with its revenue;
//   - nothing is requested before the player's consent is set; refused, ads are requested
//     non-personalised.
// It steps itself once per frame (unscaled time) and raises every event from that step, on the
// main thread, never inside the call that caused it.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ad_sdk.h"
#include "services/ads/house_ad_catalogue.h"
#include "services/ads/house_ad_views.h"

namespace engine {
class World;
}

namespace services {

struct HouseAdSettings {
  double fillRate = 1;                 // share of loads that fill, 0 to 1
  double loadLatency = 0.8;            // seconds from a load request to its outcome
  double closeDelay = 3;               // seconds before an interstitial can be closed
  double rewardedLength = 10;          // seconds a rewarded video runs
  double endCardSeconds = 2.5;         // a finished rewarded video closes itself after this
  double rewardedRetry = 10;           // seconds before an unfilled rewarded video is loaded again
  double interstitialRevenue = 0.004;  // USD per impression
  double rewardedRevenue = 0.012;
  double bannerRevenue = 0.0006;
  float bannerHeight = 100;  // reference pixels
  int sortingOrder = 30000;  // the ads' canvases draw above every game canvas
  unsigned seed = 0;         // 0: a random seed
  std::vector<HouseAd> catalogue;
};

// Defaults, with the fill rate and latency taken from GAME_ADS_FILL_RATE and GAME_ADS_LATENCY
// when they are set (numbers; anything else is ignored with an error line).
HouseAdSettings HouseAdSettingsFromEnvironment();

class HouseAdNetwork : public platform::AdSdk, public std::enable_shared_from_this<HouseAdNetwork> {
 public:
  // Makes the network and registers its per-frame step with `world`.
  static std::shared_ptr<HouseAdNetwork> Create(engine::World& world, HouseAdSettings settings);
  ~HouseAdNetwork() override;

  void LoadInterstitial() override;
  bool IsInterstitialReady() const override { return interstitial_ == Load::Ready; }
  void ShowInterstitial() override;
  void ShowRewardedVideo() override;
  bool IsRewardedVideoAvailable() const override { return rewarded_ == Load::Ready; }
  void LoadBanner(platform::BannerSize size, platform::BannerPosition position) override;
  void DisplayBanner() override;
  void HideBanner() override;
  void OnApplicationPause(bool isPaused) override { paused_ = isPaused; }
  // Starts the network: loads asked for before wait until now, and rewarded videos begin to
  // load by themselves.
  void SetConsent(bool personalisedAds) override;
  // Told the player's choice; whether requests ask for personalised ads.
  bool consentGiven() const { return consentGiven_; }
  bool requestsPersonalised() const { return personalised_; }

  void SetFillRate(double fillRate) { settings_.fillRate = fillRate; }
  void SetLoadLatency(double seconds) { settings_.loadLatency = seconds; }
  const HouseAdSettings& settings() const { return settings_; }

  // What is on screen, for tests and tools.
  enum class Showing { None, Interstitial, Rewarded };
  Showing showing() const { return showing_; }
  const FullScreenAdView& fullScreenView() const { return view_; }
  const BannerView& bannerView() const { return banner_; }
  bool bannerVisible() const;
  // Closes the full-screen ad as the close control does (only once it is shown).
  void PressClose();
  // Clicks the ad as a press on the poster or the banner does.
  void PressAd();

  void Step(float seconds);

 private:
  enum class Load { None, Loading, Ready };

  HouseAdNetwork(engine::World& world, HouseAdSettings settings);
  void Post(std::function<void()> raise) { pending_.push_back(std::move(raise)); }
  bool Fills();
  const HouseAd* Pick();
  HouseAd Filled();
  platform::ImpressionData Impression(const char* unit, const HouseAd& ad, double revenue) const;
  void StartRewardedLoad(double delay);
  void OpenFullScreen(Showing kind);
  void CloseFullScreen();
  void StepFullScreen(float seconds);
  void StepBanner();
  void OpenStorePage(const HouseAd& ad);

  engine::World& world_;
  HouseAdSettings settings_;
  std::mt19937 random_;
  std::deque<std::function<void()>> pending_;  // events to raise at the next step
  bool paused_ = false;
  bool consentGiven_ = false;
  bool personalised_ = false;
  bool interstitialWanted_ = false;  // asked for before the consent
  bool bannerLoadWanted_ = false;

  Load interstitial_ = Load::None;
  double interstitialTimer_ = 0;
  Load rewarded_ = Load::None;
  double rewardedTimer_ = 0;

  Showing showing_ = Showing::None;
  FullScreenAdView view_;
  HouseAd showingAd_;
  HouseAd interstitialAd_, rewardedAd_;  // what the loads that filled will show
  double elapsed_ = 0;
  bool rewardGranted_ = false;

  Load bannerLoad_ = Load::None;
  double bannerTimer_ = 0;
  bool bannerWanted_ = true;    // a loaded banner shows until HideBanner
  bool bannerCounted_ = false;  // the impression of the loaded banner was reported
  HouseAd bannerAd_;
  std::optional<HouseAd> bannerLoading_;  // the creative a banner load fills with
  BannerView banner_;
  size_t next_ = 0;  // catalogue rotation
};

}  // namespace services
