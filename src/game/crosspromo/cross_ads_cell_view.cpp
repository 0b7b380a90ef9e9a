#include "game/crosspromo/cross_ads_cell_view.h"

namespace game {

// Passes the row's start on to its slot, if one is linked.
void CrossAdsCellView::Start() {
  if (crossAds) crossAds->ShowCrossAds();
}

}  // namespace game
