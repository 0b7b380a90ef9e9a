/*
 * Build turns row heights into running start and end offsets, which the queries then read. Neither
 * array ever falls with the index, which is what lets VisibleRange search by halves.
 */
#include "engine/listview/list_layout.h"

#include <algorithm>

namespace engine {

void ListLayout::Build(std::vector<float> sizes, float spacing, float paddingTop,
                       float paddingBottom) {
  sizes_ = std::move(sizes);
  spacing_ = std::max(0.0f, spacing);
  starts_.resize(sizes_.size());
  ends_.resize(sizes_.size());
  float y = std::max(0.0f, paddingTop);
  for (size_t i = 0; i < sizes_.size(); ++i) {
    sizes_[i] = std::max(0.0f, sizes_[i]);
    starts_[i] = y;
    ends_[i] = y + sizes_[i];
    // No spacing follows the last row: two rows of 100 with spacing 10 and no padding start at 0
    // and 110 and make a content size of 210.
    y += sizes_[i] + (i + 1 < sizes_.size() ? spacing_ : 0);
  }
  contentSize_ = y + std::max(0.0f, paddingBottom);
}

float ListLayout::MaxScroll(float viewport) const {
  return std::max(0.0f, contentSize_ - viewport);
}

std::pair<int, int> ListLayout::VisibleRange(float top, float height) const {
  // Starts and ends both rise down the list: the first row ending below the top, the last row
  // starting above the bottom.
  const auto first = std::upper_bound(ends_.begin(), ends_.end(), top);
  // Rows that only touch an edge are left out: with starts 0, 110, 220 and ends 100, 210, 320, top
  // 100 and height 120 give {1, 1}.
  const auto last = std::lower_bound(starts_.begin(), starts_.end(), top + height);
  return {static_cast<int>(first - ends_.begin()), static_cast<int>(last - starts_.begin()) - 1};
}

float ListLayout::JumpPosition(int index, float viewportOffset, float rowOffset, bool useSpacing,
                               float viewport) const {
  if (index < 0 || index >= count()) return 0;
  const float margin = useSpacing ? spacing_ / 2 : 0;
  const float rowTop = starts_[index] - margin;
  const float rowExtent = sizes_[index] + 2 * margin;
  return rowTop + rowOffset * rowExtent - viewportOffset * viewport;
}

}  // namespace engine
