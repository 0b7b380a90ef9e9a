#pragma once
// ListView: a vertically scrolling list that shows only the rows in its viewport. It asks its
// delegate for the number of rows, their heights and the row view of each row that comes into
// view; row views that leave the view go back to a pool per template and are handed out again
// by GetCellView, so scrolling refills a few views instead of building new ones.
//
// The component sits on the viewport (a RectTransform; its rectangle clips the rows). It makes a
// "Content" child that carries the rows and moves with the scroll position. Dragging scrolls
// with the pointer and keeps the release speed as inertia that decays; the mouse wheel scrolls
// by steps. Units are the list's layout units (reference pixels under a scaled canvas).
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/listview/list_layout.h"
#include "engine/listview/list_row_view.h"
#include "engine/listview/list_view_delegate.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class RectTransform;

class ListView : public Component, public DragHandler, public ScrollHandler {
 public:
  float spacing = 0;  // between rows
  float paddingTop = 0;
  float paddingBottom = 0;
  // Share of the fling speed left after one second.
  float decelerationRate = 0.135f;
  // Layout units scrolled per notch of the mouse wheel.
  float scrollSensitivity = 80;
  // Raised when a drag of the list begins.
  Event<> onBeginDrag;

  void SetDelegate(ListViewDelegate* listDelegate);
  ListViewDelegate* delegate() const;

  // Asks the delegate for the rows again, recycles every shown row, sets the scroll position to
  // `scrollPositionFactor` (0 the top, 1 the end) of the scrollable range and fills the rows now
  // in view.
  void ReloadData(float scrollPositionFactor = 0);

  // Scrolls so that the point at fraction `cellOffset` of row `dataIndex` (0 its top, 1 its
  // bottom) meets the point at fraction `scrollerOffset` of the viewport (0 its top, 1 its
  // bottom), within the scrollable range. `useSpacing` counts half the spacing on each side of
  // the row. A `tweenTime` of 0 jumps at once; otherwise the move is eased over that time.
  // `jumpComplete` runs when the position is reached.
  void JumpToDataIndex(int dataIndex, float scrollerOffset = 0, float cellOffset = 0,
                       bool useSpacing = true, Ease tweenType = Ease::Linear, float tweenTime = 0,
                       Callback jumpComplete = nullptr);

  // A row view of `rowTemplate` from the pool, or a new one when the pool has none; active.
  ListRowView* GetCellView(const ListRowTemplate& rowTemplate);

  float scrollPosition() const { return scrollPosition_; }
  void SetScrollPosition(float position);       // clamped to the scrollable range; refills the view
  float scrollSize() const;                     // the largest scroll position
  float viewportSize() const;                   // the viewport's height
  float velocity() const { return velocity_; }  // layout units per second, positive: down
  bool isDragging() const { return dragging_; }
  int numberOfCells() const { return layout_.count(); }
  const ListLayout& layout() const { return layout_; }

  // The row view shown for an entry, or nullptr when the entry is not in view.
  ListRowView* GetCellViewAtDataIndex(int dataIndex) const;
  // The entries in view, top to bottom.
  std::vector<int> visibleDataIndices() const;
  size_t pooledCount() const;
  Transform& content() const;

  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  void OnScroll(const PointerEventData& e) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Shown {
    int dataIndex;
    Ref<ListRowView> view;
  };

  // Layout units per screen pixel.
  float UnitsPerPixel() const;
  void Refresh();
  void Recycle(ListRowView& view);
  void RecycleAll();
  void Place(ListRowView& view, int dataIndex);
  void MoveContent();
  void StopJump();

  ListViewDelegate* delegate_ = nullptr;
  std::weak_ptr<const Object> delegateLife_;  // when the delegate is a scene object
  mutable Ref<GameObject> content_;
  ListLayout layout_;
  std::vector<Shown> shown_;
  std::map<std::string, std::vector<Ref<ListRowView>>, std::less<>> pool_;
  float scrollPosition_ = 0;
  float velocity_ = 0;
  float dragMovement_ = 0;  // scrolled by the pointer since the last update
  bool dragging_ = false;
  bool reportedMissingDelegate_ = false;
  TweenHandle jump_;
};

}  // namespace engine
