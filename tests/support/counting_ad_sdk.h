#pragma once
// An ad SDK for scene tests: counts the interstitials asked for, always has one ready, offers no
// rewarded video (unless told to say it has one) and shows nothing, so no ad ever covers the
// screens under test.
#include <optional>

#include "platform/ad_sdk.h"

namespace test {

class CountingAdSdk : public platform::AdSdk {
 public:
  int interstitialShows = 0;
  void LoadInterstitial() override {}
  bool IsInterstitialReady() const override { return true; }
  void ShowInterstitial() override { ++interstitialShows; }
  void ShowRewardedVideo() override {}
  bool IsRewardedVideoAvailable() const override { return rewardedAvailable; }
  bool rewardedAvailable = false;  // only answers: the video is never shown
  void LoadBanner(platform::BannerSize, platform::BannerPosition) override {}
  void DisplayBanner() override {}
  void HideBanner() override {}
  void OnApplicationPause(bool) override {}
  void SetConsent(bool personalisedAds) override { personalised = personalisedAds; }
  std::optional<bool> personalised;  // the consent told, if any
};

}  // namespace test
