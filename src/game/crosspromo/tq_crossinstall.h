#pragma once
// TQcrossinstall: the cross-promotion controller. This file holds the catalogue and the video
// cache: the catalogue text from the remote configuration becomes a list of entries, each entry's
// video is kept in the data folder as "cache<ID>.mp4", downloaded only when the cached copy is
// missing or belongs to another entry, and every completed download is recorded in a numbered
// slot of the preference store, so later runs can show promotions without any network.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ads/action_queue.h"
#include "game/crosspromo/ads_infor.h"

namespace game {

class TQcrossinstall : public engine::Component {
 public:
  static engine::Ref<TQcrossinstall> instance;

  ActionQueue ExecuteOnMainThread;
  std::optional<AdsInfor> input;  // the entry being shown, whose link a tap opens
  static constexpr const char* CROSS_INFO = "adsInfor";
  std::vector<AdsInfor> listCrossInfo;  // this run's catalogue, in the order of the remote text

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

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void BuildCatalogue(const std::string& text);
};

}  // namespace game
