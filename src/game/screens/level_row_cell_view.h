#pragma once
// LevelRowCellView: one row of the level list, holding its level cells from left to right.
// Row r shows levels c*r + 1 to c*r + c, c being the number of cells.
#include <vector>

#include "engine/core/ref.h"
#include "game/screens/data.h"
#include "game/screens/level_cell_view.h"

namespace game {

class LevelRowCellView : public ListRowCellView {
 public:
  std::vector<engine::Ref<LevelCellView>> rowCellViews;

  void SetData(const ListData& data, int startingIndex) override;
};

}  // namespace game
