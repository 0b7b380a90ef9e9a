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
// offers, and revealed after a delay with a pop-in once the video's first picture is drawn,
// playing one cached video picked at random among the usable slots; a tap opens that game's store
// page, or says "Connect Internet!".
#include <deque>
#include <map>
#include <memory>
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

  // Entries read from a catalogue text; the rest are ignored with one error line.
  static constexpr int kMaxCatalogueEntries = 50;
  // Downloads that run at the same time; the others wait in a queue.
  static constexpr int kMaxDownloads = 4;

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
  // Store or clear a slot's record and flush; the overlay's copy of the records follows them.
  // Saving returns false when the record was not stored.
  bool AdsInfor_Save(const AdsInfor& adsInfor, int index);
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
  // Starts queued downloads while fewer than kMaxDownloads run.
  void StartQueuedDownloads();
  // DownloadVideo holding one of the running downloads' places until it ends.
  engine::Routine Download(AdsInfor adsInfor, int index, std::shared_ptr<void> place);
  // The records of the slots below "CROSS_TOTAL" (at most kMaxCatalogueEntries), read from the
  // store once and then kept by AdsInfor_Save and ClearAdsInfo, so a show reads no slot.
  const std::map<int, AdsInfor>& SlotRecords();
  void BuildOverlay();
  void ShowStep();
  // Pops the panel in once the video player has drawn its first picture.
  void RevealOnceDrawn();

  std::deque<std::pair<AdsInfor, int>> downloadQueue_;  // entries and their slots
  std::shared_ptr<int> downloadsRunning_ = std::make_shared<int>(0);
  std::map<int, AdsInfor> slotRecords_;
  int slotsRead_ = 0;  // slotRecords_ holds every record below this slot number

  float delayValue_ = 0;               // the number Delay tweens
  bool awaitingFirstPicture_ = false;  // a show step waits for the player's first picture
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace game
