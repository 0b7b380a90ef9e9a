#pragma once
// ListViewDelegate: what a ListView asks of its owner: how many rows, how tall each is, and the
// row view that shows a row (usually taken from ListView::GetCellView and filled).
namespace engine {

class ListRowView;
class ListView;

class ListViewDelegate {
 public:
  virtual ~ListViewDelegate() = default;
  virtual int GetNumberOfCells(ListView& scroller) = 0;
  // The row's height in the list's layout units.
  virtual float GetCellViewSize(ListView& scroller, int dataIndex) = 0;
  virtual ListRowView* GetCellView(ListView& scroller, int dataIndex, int cellIndex) = 0;
};

}  // namespace engine
