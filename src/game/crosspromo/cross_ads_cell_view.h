#pragma once
// CrossAdsCellView: the closing row of the level list, a slot for the cross-promotion overlay.
// When the list creates it, it asks for the overlay to be shown in its container. Its binding
// (SetData: the list's entries and the row's index) is the one every row view of the list has.
#include <memory>

#include "engine/core/ref.h"
#include "engine/listview/list_row_view.h"
#include "game/crosspromo/cross_ads_event.h"

namespace game {

class Data;  // an entry of the level list

class CrossAdsCellView : public engine::ListRowViewOf<std::shared_ptr<Data>> {
 public:
  engine::Ref<CrossAdsEvent> crossAds;

 protected:
  void Start() override;
};

}  // namespace game
