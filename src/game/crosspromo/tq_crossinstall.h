#pragma once
// TQcrossinstall: the cross-promotion controller, one long-lived instance in the first scene.
//
// The catalogue and the video cache: the catalogue text from the remote configuration becomes a
// list of entries, each entry's video is kept in the data folder as "cache<ID>.mp4", downloaded
// only when the cached copy is missing or belongs to another entry, and every completed download
// is recorded in a numbered slot of the preference store, so later runs can show promotions
// without any network.
//
// The display: the overlay is built once from templates, moved into whatever container a screen
// offers, and revealed after a delay with a pop-in, playing one cached video picked at random
// among the usable slots; a tap opens that game's store page, or says "Connect Internet!".
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/action_queue.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/video/video_player.h"
#include "game/crosspromo/ads_infor.h"
#include "game/crosspromo/cross_ads_overlay.h"

namespace game {

class TQcrossinstall : public engine::Component {
 public:
  static engine::Ref<TQcrossinstall> instance;

  engine::Ref<engine::VideoPlayer> videoPlayer;
  engine::Ref<engine::GameObject> tv;  // the overlay's video panel
  engine::Ref<engine::GameObject> obcrossinstall;
  engine::Ref<engine::CanvasGroup> tvcg;  // fades the panel with its children
  engine::Ref<CrossAdsOverlay> crossAdsOverlay;
  engine::ActionQueue ExecuteOnMainThread;
  engine::Ref<engine::Text> txtShowName;
  std::optional<AdsInfor> input;  // the entry being shown, whose link a tap opens
  static constexpr const char* CROSS_INFO = "adsInfor";
  std::vector<AdsInfor> listCrossInfo;  // this run's catalogue, in the order of the remote text

  // The overlay's templates, by resource path.
  static constexpr const char* kRenderTexture = "CrossAds/CrossTVVertical";
  static constexpr const char* kCanvasTemplate = "CrossAds/CanvasTemplate";
  static constexpr const char* kOverlayTemplate = "CrossAds/CrossAds";

  // Logs "InitCrossAds" and queues the catalogue build; may be called from any thread.
  void InitCrossAds(const std::string& item);

  static int32_t CrossAdsTotal();
  static void CrossAdsTotal(int32_t value);
  // The record of a slot; nothing when there is none or it cannot be read.
  std::optional<AdsInfor> AdsInfo_Load(int index) const;
  void AdsInfor_Save(const AdsInfor& adsInfor, int index);
  void ClearAdsInfo(const AdsInfor& adsInfor, int index);
  std::string videoCachePath() const;  // the data folder followed by "/cache{0}.mp4"
  std::string GetCachePath(const AdsInfor& adsInfor) const;
  // Downloads one entry's video into its cache file and records it in slot `index`.
  engine::Routine DownloadVideo(AdsInfor adsInfor, int index);
  // Picks a random entry of the catalogue as the current one; nothing when there is none or
  // its ID is 0.
  std::optional<AdsInfor> DownloadAdsInfor();

  // Puts the overlay into `containter`, picks a cached promotion and reveals it after `delay`
  // seconds. With no usable slot the overlay stays open but empty.
  void ShowCrossAds(engine::RectTransform* containter, float delay);
  // Switches the overlay off. The video player goes on and a pending reveal still runs.
  void HideAds();
  // The tap: opens the current entry's store page, or shows "Connect Internet!" when offline.
  void LoadLinkGame();
  // Runs `OnDone` after `time` seconds, timed by a tween.
  void Delay(engine::Callback OnDone, float time);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void BuildCatalogue(const std::string& text);
  void BuildOverlay();
  void ShowStep();

  float delayValue_ = 0;  // the number Delay tweens
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace game
