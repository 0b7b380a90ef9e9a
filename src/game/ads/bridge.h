#pragma once
// Bridge: the one facade through which game code asks for ads, reports analytics events and
// opens outside pages. Continuations of rewarded videos and the load-level event run from the
// bridge's own main-thread queue, so game code is only called back from the frame loop, never
// inside the call that caused it.
#include <string>
#include <string_view>

#include "engine/core/action_queue.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/ads/interstitial_position.h"

namespace engine {
class RectTransform;
}

namespace game {

class Bridge : public engine::Component {
 public:
  // The live bridge of `world`; found in the scene when none has been set yet (nullptr when
  // the scene has none).
  static Bridge* instance(engine::World& world);

  engine::ActionQueue ExecuteOnMainThread;

  // Rewarded videos: `e` runs from this bridge's queue after the ad SDK has granted the reward,
  // and never otherwise (no callback when no video is available or it is closed early).
  void ShowReward(engine::Callback e);
  void ShowRewardForHint(engine::Callback e, int lv);
  void ShowRewardForSkipLevel(engine::Callback e, int lv);
  void ShowRewardForSkip(engine::Callback e, int lv, int stage);
  void ShowRewardForRevive(engine::Callback e, int lv);

  // Interstitials; whether one shows is decided by ShowAds' pacing rule alone.
  void ShowInterstitial();
  void ShowInterstitial(InterstitialPosition showAtPosition);
  void ShowBanner();
  void HideBanner();

  // Analytics.
  void SendEventLoadLevel(int lv);
  void SendEventCompleteLevel(int lv);
  void SendEventFailLevel(int lv);
  void SendEventWatchHintLevel(int lv);
  void ButtonHintAvailable(int lv);
  void ButtonSkipAvailable(int lv);
  void ButtonHintOffIn(int lv);
  void ButtonSkipOffIn(int lv);

  bool isAvailableVideoAds() const { return false; }
  void ReloadVideo() {}

  // Cross-promotion: scales `container` for its canvas's reference resolution (1 at 720 x 1280)
  // and hands it to TQcrossinstall, which reveals the overlay in it after `delayShow` seconds.
  void ShowCrossAds(engine::RectTransform* container, float delayShow);
  void HideCrossAds();

  // Outside pages, opened with the system's handler; every URL is a setting of the build.
  void OpenRate();       // this game's page in the app store
  void Facebook();       // the studio's page on the social network
  void OpenInstagram();  // the studio's photo-sharing profile
  void Youtube();        // the videos of the studio's channel
  void Twitter();        // the studio's microblog profile
  void MoreGame();       // the studio's policy page

  // The text form of a level number in events and log lines: "05", "10", "140".
  static std::string GetLevelByInt(int lv);

 protected:
  void Awake() override;
  void Update() override;

 private:
  static inline engine::Ref<Bridge> mInstance;

  void RequestReward(engine::Callback e);
  void OpenPage(std::string_view url);
};

}  // namespace game
