/*
 * Passes the game's requests on to ShowAds, TQcrossinstall and the device services, looking each
 * of them up at the time of the call. A rewarded request takes the longest path: RequestReward
 * wraps the caller's action in a RewardRequest, the success event puts it on ExecuteOnMainThread,
 * and Update runs it. The load-level event goes through the same queue. When the receiver of a
 * call is absent the call does nothing, in most cases after an error line.
 */
#include "game/ads/bridge.h"

#include <memory>
#include <optional>
#include <utility>

#include "engine/core/devices.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/show_ads.h"
#include "game/ads/success_event.h"
#include "game/crosspromo/tq_crossinstall.h"
#include "platform/analytics.h"
#include "platform/attribution.h"
#include "platform/url_opener.h"

namespace game {

namespace {

using engine::Log;

// One rewarded request: the bridge, the caller's action, and the second continuation (the
// action that invokes `e`), made on first use and reused for every reward of the request.
struct RewardRequest : std::enable_shared_from_this<RewardRequest> {
  // Read through get() at the time of the reward, since the bridge may have been destroyed while
  // the video played.
  engine::Ref<Bridge> bridge;
  engine::Callback e;
  std::optional<engine::Callback> secondContinuation;

  // Runs when ShowAds invokes the success event: moves the caller's action to the bridge's queue.
  void FirstContinuation() {
    Bridge* live = bridge.get();
    if (!live) return;
    if (!secondContinuation) {
      // The action is stored inside the request itself, so a shared pointer here would form a
      // cycle and the request would never be freed. The price is that the caller's action runs
      // only if the success event, which owns the request through its listener, still lives when
      // the queue is drained.
      std::weak_ptr<RewardRequest> self = weak_from_this();
      secondContinuation = [self] {
        if (auto request = self.lock(); request && request->e) request->e();
      };
    }
    // Queues a copy, so an event invoked twice runs the caller's action twice.
    live->ExecuteOnMainThread.Enqueue(*secondContinuation);
  }
};

}  // namespace

// The static reference is shared by all worlds, so it counts only if it belongs to the world asked
// for; otherwise that world is searched and the bridge found there takes its place.
Bridge* Bridge::instance(engine::World& world) {
  if (Bridge* live = mInstance.get(); live && &live->world() == &world) return live;
  Bridge* found = world.FindObjectOfType<Bridge>();
  if (found) mInstance = found;
  return found;
}

void Bridge::Awake() {
  // The first bridge survives scene changes, so one that comes with a later scene finds two and
  // removes its own object. It returns before touching mInstance, which goes on naming the
  // survivor.
  if (world().FindObjectsOfType<Bridge>().size() > 1) {
    world().Destroy(&gameObject());
    return;
  }
  mInstance = this;
  world().KeepAcrossScenes(&gameObject());
}

// Everything queued here, by rewards or by SendEventLoadLevel, waits for this call.
void Bridge::Update() { ExecuteOnMainThread.Drain(); }

// Pads to two digits at least: 0 gives "00", 9 gives "09", and from 10 on the number stands as it
// is.
std::string Bridge::GetLevelByInt(int lv) {
  return lv <= 9 ? "0" + std::to_string(lv) : std::to_string(lv);
}

void Bridge::RequestReward(engine::Callback e) {
  auto request = std::make_shared<RewardRequest>();
  request->bridge = this;
  request->e = std::move(e);
  auto successEvent = std::make_shared<SuccessEvent>();
  // The listener keeps the request alive for as long as the success event lives.
  successEvent->AddListener([request] { request->FirstContinuation(); });
  ShowAds* ads = ShowAds::Instance(world());
  // Without ShowAds the event and the request die on return, and the caller's action is dropped
  // without being run.
  if (!ads) {
    Log::Error("Bridge: no ShowAds in the scene; the rewarded video cannot be shown");
    return;
  }
  ads->ShowAd(std::move(successEvent));
}

void Bridge::ShowReward(engine::Callback e) { RequestReward(std::move(e)); }

// The level goes only into the log line; the request itself is the same as ShowReward's. This
// holds for the skip and revive variants below too.
void Bridge::ShowRewardForHint(engine::Callback e, int lv) {
  Log::Info("Show Reward Hint level " + GetLevelByInt(lv));
  RequestReward(std::move(e));
}

void Bridge::ShowRewardForSkipLevel(engine::Callback e, int lv) {
  Log::Info("Show Reward Skip level " + GetLevelByInt(lv));
  RequestReward(std::move(e));
}

void Bridge::ShowRewardForSkip(engine::Callback e, int lv, int stage) {
  Log::Info("Show Reward Skip " + GetLevelByInt(lv) + "-" + std::to_string(stage));
  RequestReward(std::move(e));
}

void Bridge::ShowRewardForRevive(engine::Callback e, int lv) {
  Log::Info("Show Reward Revive " + GetLevelByInt(lv));
  RequestReward(std::move(e));
}

void Bridge::ShowInterstitial() {
  Log::Info("ShowInterstitial");
  if (ShowAds* ads = ShowAds::Instance(world())) ads->ShowInterstitial();
}

// The position is only logged and has no influence on whether the interstitial shows.
void Bridge::ShowInterstitial(InterstitialPosition showAtPosition) {
  Log::Info(InterstitialPositionName(showAtPosition));
  if (ShowAds* ads = ShowAds::Instance(world())) ads->ShowInterstitial();
}

void Bridge::ShowBanner() {
  Log::Info("Show banner");
  if (ShowAds* ads = ShowAds::Instance(world())) ads->showBanner();
}

void Bridge::HideBanner() {
  Log::Info("Hide banner");
  if (ShowAds* ads = ShowAds::Instance(world())) ads->hideBanner();
}

// Level 7 is logged as "LevelLoaded_07" with the user property "lvl_07". The record is copied into
// the action because the call has long returned when the queue runs it.
void Bridge::SendEventLoadLevel(int lv) {
  struct LoadLevelRecord {
    int lv;
    std::string level;
  };
  LoadLevelRecord record{lv, GetLevelByInt(lv)};
  ExecuteOnMainThread.Enqueue([self = engine::Ref<Bridge>(this), record] {
    // The bridge may be gone by the time the action runs; the event is then dropped.
    Bridge* bridge = self.get();
    if (!bridge) return;
    Log::Info("SendEventLoadLevel LevelLoaded_" + record.level);
    auto& devices = bridge->world().Service<engine::Devices>();
    if (auto* analytics = devices.Get<platform::Analytics>()) {
      analytics->LogEvent("LevelLoaded_" + record.level);
      analytics->SetUserProperty("LevelLoaded", "lvl_" + record.level);
    } else {
      Log::Error("Bridge: no analytics client installed; LevelLoaded_" + record.level +
                 " not sent");
    }
    // Separate from the analytics branch, so a build without analytics still tracks this. It is
    // sent at each load of level 10, not just the first.
    if (record.lv == 10) {
      if (auto* attribution = devices.Get<platform::Attribution>())
        attribution->TrackEvent({GAME_ATTRIBUTION_TOKEN});
      else
        Log::Error("Bridge: no attribution SDK installed; the level 10 event is not tracked");
    }
  });
}

// This and the six methods below only write a log line, at once; they use neither the queue nor
// the analytics client.
void Bridge::SendEventCompleteLevel(int lv) { Log::Info("Complete " + GetLevelByInt(lv)); }
void Bridge::SendEventFailLevel(int lv) { Log::Info("Fail " + GetLevelByInt(lv)); }
void Bridge::SendEventWatchHintLevel(int lv) { Log::Info("Watch Hint " + GetLevelByInt(lv)); }
void Bridge::ButtonHintAvailable(int lv) { Log::Info("ButtonHintAvailable " + GetLevelByInt(lv)); }
void Bridge::ButtonSkipAvailable(int lv) { Log::Info("ButtonSkipAvailable " + GetLevelByInt(lv)); }
void Bridge::ButtonHintOffIn(int lv) { Log::Info("ButtonHintOffIn " + GetLevelByInt(lv)); }
void Bridge::ButtonSkipOffIn(int lv) { Log::Info("ButtonSkipOffIn " + GetLevelByInt(lv)); }

namespace {

// Same world check as in Bridge::instance, but an object found by searching is not remembered.
TQcrossinstall* CrossInstall(engine::World& world) {
  if (TQcrossinstall* live = TQcrossinstall::instance.get(); live && &live->world() == &world)
    return live;
  return world.FindObjectOfType<TQcrossinstall>();
}

}  // namespace

void Bridge::ShowCrossAds(engine::RectTransform* container, float delayShow) {
  Log::Info("ShowCrossAds");
  if (!container) {
    Log::Error("ShowCrossAds: no container");
    return;
  }
  // The overlay is laid out for a 720-wide portrait (or 1280-wide landscape) reference.
  float scale = 1;
  auto* scaler = container->gameObject().GetComponentInParent<engine::CanvasScaler>();
  if (scaler && scaler->uiScaleMode == engine::CanvasScaler::ScaleMode::ScaleWithScreenSize) {
    engine::Vec2 reference = scaler->referenceResolution;
    // A 1080 x 1920 reference gives 1080 / 720 = 1.5, and 1920 x 1080 gives 1920 / 1280 = 1.5. A
    // square one counts as portrait. A height of 0 would break the division, so the scale then
    // stays 1.
    if (reference.y > 0)
      scale = reference.x / reference.y > 1 ? reference.x / 1280 : reference.x / 720;
  }
  container->transform().SetLocalScale({scale, scale, scale});
  // Removes only the container's Image component, not the object, which is to hold the overlay.
  if (auto* image = container->GetComponent<engine::Image>()) world().Destroy(image);
  TQcrossinstall* cross = CrossInstall(world());
  if (!cross) {
    Log::Error("ShowCrossAds: no TQcrossinstall in the scene");
    return;
  }
  cross->ShowCrossAds(container, delayShow);
}

void Bridge::HideCrossAds() {
  if (TQcrossinstall* cross = CrossInstall(world()))
    cross->HideAds();
  else
    Log::Error("HideCrossAds: no TQcrossinstall in the scene");
}

void Bridge::OpenPage(std::string_view url) {
  auto* opener = world().Service<engine::Devices>().Get<platform::UrlOpener>();
  if (!opener) {
    Log::Error("Bridge: no URL opener installed; not opened: " + std::string(url));
    return;
  }
  opener->OpenUrl(std::string(url));
}

void Bridge::OpenRate() {
  Log::Error("OpenRate");
  auto* opener = world().Service<engine::Devices>().Get<platform::UrlOpener>();
  // The link is chosen with the opener's help. Without one, the store URL is passed on just so
  // that OpenPage logs what was not opened.
  OpenPage(opener ? platform::StoreLink(*opener, GAME_STORE_URL, GAME_APP_STORE_URL)
                  : GAME_STORE_URL);
}

void Bridge::Facebook() { OpenPage(GAME_FACEBOOK_URL); }
void Bridge::OpenInstagram() { OpenPage(GAME_INSTAGRAM_URL); }
void Bridge::Youtube() { OpenPage(GAME_YOUTUBE_URL); }
void Bridge::Twitter() { OpenPage(GAME_TWITTER_URL); }
void Bridge::MoreGame() { OpenPage(GAME_PRIVACY_URL); }

}  // namespace game
