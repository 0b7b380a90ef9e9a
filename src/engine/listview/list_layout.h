#pragma once
// ListLayout: where the rows of a vertical list lie, measured down from the top of the content:
// padding, then the rows separated by the spacing, then padding. A scroll position is the
// distance from the content's top to the viewport's top.
#include <utility>
#include <vector>

namespace engine {

class ListLayout {
 public:
  void Build(std::vector<float> sizes, float spacing, float paddingTop, float paddingBottom);

  int count() const { return static_cast<int>(sizes_.size()); }
  float RowStart(int index) const { return starts_[index]; }
  float RowSize(int index) const { return sizes_[index]; }
  float contentSize() const { return contentSize_; }
  // The largest scroll position for a viewport of this height (0 when everything fits).
  float MaxScroll(float viewport) const;

  // The first and last row that overlap [top, top + height); first > last when none does.
  std::pair<int, int> VisibleRange(float top, float height) const;

  // The scroll position that puts the point at fraction `rowOffset` of the row (0 its top, 1 its
  // bottom) at fraction `viewportOffset` of the viewport (0 its top, 1 its bottom). With
  // `useSpacing` the row counts half the spacing on each side. Not clamped.
  float JumpPosition(int index, float viewportOffset, float rowOffset, bool useSpacing,
                     float viewport) const;

 private:
  std::vector<float> sizes_;
  std::vector<float> starts_;
  std::vector<float> ends_;
  float spacing_ = 0;
  float contentSize_ = 0;
};

}  // namespace engine
