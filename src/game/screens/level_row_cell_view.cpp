/*
 * Gives each cell of a row its level number, worked out from the row's index.
 */
#include "game/screens/level_row_cell_view.h"

namespace game {

void LevelRowCellView::SetData(const ListData& data, int startingIndex) {
  ListRowCellView::SetData(data, startingIndex);
  const int cells = static_cast<int>(rowCellViews.size());
  // With three cells, row 2 gets levels 7, 8 and 9; an unset cell is skipped without shifting the
  // others.
  for (int i = 0; i < cells; ++i)
    if (LevelCellView* cell = rowCellViews[i].get())
      cell->SetData(data, i + startingIndex * cells + 1);
}

}  // namespace game
