#pragma once
// Doubles and a scene for the ad and analytics tests: an ad SDK whose state the test sets and
// whose calls it records, analytics and attribution clients that record what they are given, and
// a world with Bridge and ShowAds stepped at 60 frames a second.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/devices.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/ads/bridge.h"
#include "game/ads/show_ads.h"
#include "game/persistence/global_variable.h"
#include "platform/ad_sdk.h"
#include "platform/analytics.h"
#include "platform/attribution.h"
#include "platform/social.h"

namespace ads_test {

inline constexpr float kStep = 1 / 60.f;

class RecordingAdSdk : public platform::AdSdk {
 public:
  void LoadInterstitial() override { calls.push_back("LoadInterstitial"); }
  bool IsInterstitialReady() const override { return interstitialReady; }
  void ShowInterstitial() override {
    calls.push_back("ShowInterstitial");
    interstitialReady = false;
  }
  void ShowRewardedVideo() override {
    calls.push_back("ShowRewardedVideo");
    // An SDK that grants at once, inside the call: the game must still not be called back here.
    if (rewardInsideShow) events_.rewardedVideoAdRewarded.Raise({});
  }
  bool IsRewardedVideoAvailable() const override { return true; }
  void LoadBanner(platform::BannerSize, platform::BannerPosition position) override {
    calls.push_back("LoadBanner " + std::to_string(static_cast<int>(position)));
  }
  void DisplayBanner() override { calls.push_back("DisplayBanner"); }
  void HideBanner() override { calls.push_back("HideBanner"); }
  void OnApplicationPause(bool isPaused) override {
    calls.push_back(std::string("OnApplicationPause ") + (isPaused ? "true" : "false"));
  }
  void SetConsent(bool personalised) override {
    calls.push_back(std::string("SetConsent ") + (personalised ? "true" : "false"));
  }

  size_t Count(const std::string& call) const {
    size_t n = 0;
    for (auto& c : calls) n += c == call;
    return n;
  }

  bool interstitialReady = false;
  bool rewardInsideShow = false;
  std::vector<std::string> calls;
};

class RecordingAnalytics : public platform::Analytics {
 public:
  struct Event {
    std::string name;
    std::vector<platform::AnalyticsParameter> parameters;
  };
  void LogEvent(const std::string& name,
                const std::vector<platform::AnalyticsParameter>& parameters) override {
    events.push_back({name, parameters});
  }
  void SetUserProperty(const std::string& name, const std::string& value) override {
    properties.emplace_back(name, value);
  }
  void SetCollectionEnabled(bool on) override { enabled = on; }
  bool enabled = false;
  std::vector<Event> events;
  std::vector<std::pair<std::string, std::string>> properties;
};

class RecordingAttribution : public platform::Attribution {
 public:
  void TrackEvent(const platform::AttributionEvent& event) override {
    tokens.push_back(event.eventToken);
  }
  void SetPushToken(const std::string&) override {}
  void SetTrackingEnabled(bool on) override { enabled = on; }
  bool enabled = false;
  std::vector<std::string> tokens;
};

class RecordingSocial : public platform::SocialSdk {
 public:
  bool IsInitialized() const override { return initialized; }
  void Init(InitComplete, HideApp) override {
    calls.push_back("Init");
    initialized = true;
  }
  void ActivateApp() override { calls.push_back("ActivateApp"); }
  void SetTrackingEnabled(bool on) override {
    calls.push_back(on ? "Tracking on" : "Tracking off");
  }
  bool initialized = false;
  std::vector<std::string> calls;
};

// A world with the recording devices and one object holding Bridge and ShowAds, made at game
// time 0 (so ShowAds' pause starts at 0).
struct AdsScene {
  explicit AdsScene(std::shared_ptr<platform::AdSdk> sdk = nullptr) {
    game::GlobalVariable::timerad = 15;
    auto& devices = world.Service<engine::Devices>();
    devices.Set<platform::AdSdk>(sdk ? sdk : ads);
    devices.Set<platform::Analytics>(analytics);
    devices.Set<platform::Attribution>(attribution);
    devices.Set<platform::SocialSdk>(social);
    engine::GameObject* object = world.CreateObject("Services");
    bridge = object->AddComponent<game::Bridge>();
    showAds = object->AddComponent<game::ShowAds>();
  }
  ~AdsScene() { game::GlobalVariable::timerad = 15; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kStep);
  }
  // Steps until the next frame is the first at or after game time `t`, so that an action queued
  // now runs at about `t` (within one step after it).
  void StepUntilJustBefore(double t) {
    while (world.clock().time + kStep < t - 1e-6) world.Frame(kStep);
  }
  double now() const { return world.clock().time; }

  engine::World world;
  std::shared_ptr<RecordingAdSdk> ads = std::make_shared<RecordingAdSdk>();
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  std::shared_ptr<RecordingAttribution> attribution = std::make_shared<RecordingAttribution>();
  std::shared_ptr<RecordingSocial> social = std::make_shared<RecordingSocial>();
  game::Bridge* bridge = nullptr;
  game::ShowAds* showAds = nullptr;
};

}  // namespace ads_test
