/*
 * Keeps row views only for the part of a ListLayout that the viewport covers. ReloadData asks the
 * delegate for the count and heights and builds the layout. Drags, the wheel, inertia and jumps
 * then go through SetScrollPosition, which moves the content and calls Refresh. Refresh pools the
 * rows that left the view and asks the delegate for those that came in, which can take them from
 * GetCellView. Heights are read only in ReloadData, so changed entries need another call to it.
 */
#include "engine/listview/list_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
constexpr float kVelocitySmoothing = 10;  // per second: how fast the drag speed follows the pointer
constexpr float kRestingSpeed = 1;        // units per second below which a fling stops
}  // namespace

void ListView::Awake() {
  if (!GetComponent<RectMask2D>()) gameObject().AddComponent<RectMask2D>();
  // Something to catch the pointer between rows, drawn fully transparent.
  if (!GetComponent<Graphic>()) gameObject().AddComponent<Image>()->SetColor(Color::Clear());
  content();
}

Transform& ListView::content() const {
  // Made on first use: the list may be filled before its object has been active.
  if (!content_) {
    RectTransform::Of(gameObject());
    GameObject* made = world().CreateObject("Content", &transform());
    RectTransform& rect = RectTransform::Of(*made);
    // Anchored along the viewport's top edge with the pivot at its own top, the content sits at an
    // anchored y equal to the scroll position: raising it by 100 shows what lies 100 further down.
    rect.SetAnchors({0, 1}, {1, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({0, 0});
    content_ = made;
  }
  return content_->transform();
}

void ListView::SetDelegate(ListViewDelegate* listDelegate) {
  delegate_ = listDelegate;
  delegateLife_.reset();
  if (auto* object = dynamic_cast<const Object*>(listDelegate))
    delegateLife_ = object->weak_from_this();
  reportedMissingDelegate_ = false;
}

ListViewDelegate* ListView::delegate() const {
  if (!delegate_) return nullptr;
  if (auto* object = dynamic_cast<const Object*>(delegate_)) {
    auto alive = delegateLife_.lock();
    if (!alive || object->isDestroyed()) return nullptr;
  }
  return delegate_;
}

float ListView::viewportSize() const {
  // The viewport's height follows the canvas, which may not have been laid out yet this frame.
  if (auto* canvas = gameObject().GetComponentInParent<Canvas>())
    if (Canvas* root = canvas->rootCanvas()) root->Place();
  return std::max(0.0f, RectTransform::Of(gameObject()).rect().height);
}

float ListView::scrollSize() const { return layout_.MaxScroll(viewportSize()); }

float ListView::UnitsPerPixel() const {
  auto* canvas = gameObject().GetComponentInParent<Canvas>();
  Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
  const float pixelsPerUnit = root ? root->scaleFactor() : 1.0f;
  // With a scale factor of 2, a drag of 10 pixels scrolls 5 units. Without a canvas, pixels and
  // units count as equal.
  return pixelsPerUnit > 0 ? 1 / pixelsPerUnit : 1.0f;
}

void ListView::ReloadData(float scrollPositionFactor) {
  StopJump();
  velocity_ = 0;
  // Refresh keeps a shown row whose index is still in view, so rows bound to the old data must be
  // pooled first to be filled and placed again.
  RecycleAll();
  std::vector<float> sizes;
  if (ListViewDelegate* d = delegate()) {
    const int count = std::max(0, d->GetNumberOfCells(*this));
    sizes.reserve(count);
    for (int i = 0; i < count; ++i) sizes.push_back(d->GetCellViewSize(*this, i));
  } else {
    Log::Error("ListView: no delegate on " + gameObject().name + ", the list is empty");
  }
  layout_.Build(std::move(sizes), spacing, paddingTop, paddingBottom);
  RectTransform::Of(content().gameObject()).SetSizeDelta({0, layout_.contentSize()});
  // The range depends on the layout just built: content of 1000 in a viewport of 400 scrolls by
  // 600, so a factor of 0.5 gives 300.
  scrollPosition_ = std::clamp(scrollPositionFactor, 0.0f, 1.0f) * scrollSize();
  // SetScrollPosition would return early if the position came out unchanged, leaving the list
  // without rows, so both steps are called directly.
  MoveContent();
  Refresh();
}

void ListView::SetScrollPosition(float position) {
  const float clamped = std::clamp(position, 0.0f, scrollSize());
  if (clamped == scrollPosition_) return;
  scrollPosition_ = clamped;
  MoveContent();
  Refresh();
}

void ListView::JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset,
                               bool useSpacing, Ease tweenType, float tweenTime,
                               Callback jumpComplete) {
  StopJump();
  velocity_ = 0;
  // A bad index still cancels the running jump and the fling, but jumpComplete is not called.
  if (dataIndex < 0 || dataIndex >= layout_.count()) {
    Log::Error("ListView: no entry " + std::to_string(dataIndex) + " to jump to on " +
               gameObject().name);
    return;
  }
  // A row of 100 starting at 500, spacing 10, both offsets 0.5 and a viewport of 400 give 495 + 55
  // - 200 = 350, before clamping.
  const float target = std::clamp(
      layout_.JumpPosition(dataIndex, scrollerOffset, cellOffset, useSpacing, viewportSize()), 0.0f,
      scrollSize());
  if (tweenTime <= 0) {
    SetScrollPosition(target);
    if (jumpComplete) jumpComplete();
    return;
  }
  Tween& move = world().Service<Tweens>().To<float>([this] { return scrollPosition_; },
                                                    [this](float p) { SetScrollPosition(p); },
                                                    target, tweenTime);
  move.SetEase(tweenType).SetTarget(this).SetLink(*this);
  if (jumpComplete) move.OnComplete(std::move(jumpComplete));
  jump_ = move;
}

void ListView::StopJump() { jump_.Kill(); }

// The view pooled last is handed out first. It comes back active but with its old contents and an
// index of -1, so the delegate must fill it again; Refresh places it afterwards.
ListRowView* ListView::GetCellView(const ListRowTemplate& rowTemplate) {
  if (auto found = pool_.find(rowTemplate.name); found != pool_.end()) {
    auto& pool = found->second;
    while (!pool.empty()) {
      ListRowView* view = pool.back().get();
      pool.pop_back();
      if (!view || view->isDestroyed()) continue;
      view->gameObject().SetActive(true);
      return view;
    }
  }
  ListRowView* view = rowTemplate.build ? rowTemplate.build(world(), content()) : nullptr;
  if (!view) {
    Log::Error("ListView: the row template \"" + rowTemplate.name + "\" made no row view");
    return nullptr;
  }
  // Recycle files the view under this name, so templates that share a name also share a pool.
  view->templateName_ = rowTemplate.name;
  if (view->transform().parent() != &content()) view->transform().SetParent(&content(), false);
  view->gameObject().SetActive(true);
  return view;
}

ListRowView* ListView::GetCellViewAtDataIndex(int dataIndex) const {
  for (const Shown& s : shown_)
    if (s.dataIndex == dataIndex) return s.view.get();
  return nullptr;
}

std::vector<int> ListView::visibleDataIndices() const {
  std::vector<int> indices;
  for (const Shown& s : shown_)
    if (s.view) indices.push_back(s.dataIndex);
  return indices;
}

size_t ListView::pooledCount() const {
  size_t n = 0;
  for (const auto& [name, pool] : pool_)
    for (const auto& view : pool)
      if (view) ++n;
  return n;
}

void ListView::MoveContent() {
  RectTransform::Of(content().gameObject()).SetAnchoredPosition({0, scrollPosition_});
}

void ListView::Place(ListRowView& view, int dataIndex) {
  view.dataIndex = dataIndex;
  view.cellIndex = dataIndex;
  RectTransform& rect = RectTransform::Of(view.gameObject());
  rect.SetAnchors({0, 1}, {1, 1});
  rect.SetPivot({0.5f, 1});
  rect.SetSizeDelta({0, layout_.RowSize(dataIndex)});
  // The y axis points up, so a row that starts 110 below the content's top gets a y of -110.
  rect.SetAnchoredPosition({0, -layout_.RowStart(dataIndex)});
}

// Leaves shown_ alone; the callers drop the entry themselves.
void ListView::Recycle(ListRowView& view) {
  view.dataIndex = -1;
  view.cellIndex = -1;
  view.gameObject().SetActive(false);
  pool_[view.templateName_].push_back(&view);
}

void ListView::RecycleAll() {
  for (Shown& s : shown_)
    if (ListRowView* view = s.view.get()) Recycle(*view);
  shown_.clear();
}

void ListView::Refresh() {
  const auto [first, last] = layout_.VisibleRange(scrollPosition_, viewportSize());
  std::erase_if(shown_, [&, first = first, last = last](Shown& s) {
    ListRowView* view = s.view.get();
    if (!view || view->isDestroyed()) return true;
    // A row that stays in view is not bound again, so scrolling alone does not show changes to its
    // entry.
    if (s.dataIndex >= first && s.dataIndex <= last) return false;
    Recycle(*view);
    return true;
  });
  if (first > last) return;
  ListViewDelegate* d = delegate();
  if (!d) {
    // Refresh runs on every scroll step, so the error is logged once until SetDelegate resets the
    // flag.
    if (!reportedMissingDelegate_)
      Log::Error("ListView: no delegate on " + gameObject().name + " to fill its rows");
    reportedMissingDelegate_ = true;
    return;
  }
  for (int i = first; i <= last; ++i) {
    if (GetCellViewAtDataIndex(i)) continue;
    ListRowView* view = d->GetCellView(*this, i, i);
    // The row stays empty and is asked for again at the next Refresh.
    if (!view) continue;  // the delegate has said why
    Place(*view, i);
    shown_.push_back({i, view});
  }
  // New rows are appended, so scrolling up puts lower indices behind higher ones; sorting keeps
  // visibleDataIndices in list order.
  std::sort(shown_.begin(), shown_.end(),
            [](const Shown& a, const Shown& b) { return a.dataIndex < b.dataIndex; });
}

void ListView::OnBeginDrag(const PointerEventData&) {
  StopJump();
  dragging_ = true;
  velocity_ = 0;
  dragMovement_ = 0;
  onBeginDrag.Invoke();
}

void ListView::OnDrag(const PointerEventData& e) {
  const float before = scrollPosition_;
  // The content follows the pointer: moving it up scrolls down the list.
  SetScrollPosition(scrollPosition_ + e.delta.y * UnitsPerPixel());
  // Counts the distance really scrolled after clamping, so pulling against an end of the list
  // builds up no speed.
  dragMovement_ += scrollPosition_ - before;
}

// The speed gathered while dragging is kept, and the next Update carries on with it as inertia.
void ListView::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ListView::OnScroll(const PointerEventData& e) {
  StopJump();
  velocity_ = 0;
  // A notch away from the user scrolls towards the top.
  SetScrollPosition(scrollPosition_ - e.scrollDelta * scrollSensitivity);
}

void ListView::Update() {
  const float dt = world().clock().deltaTime;
  // Also keeps the division by dt below from dividing by zero.
  if (dt <= 0) return;
  if (dragging_) {
    const float pointerSpeed = dragMovement_ / dt;
    // At a dt of 0.02 the speed closes a fifth of the gap: from 0 towards 500 it becomes 100. From
    // 0.1 up it takes the pointer's speed whole. A pointer held still brings it back towards 0.
    velocity_ += (pointerSpeed - velocity_) * std::min(1.0f, dt * kVelocitySmoothing);
    dragMovement_ = 0;
    return;
  }
  if (velocity_ == 0) return;
  const float before = scrollPosition_;
  SetScrollPosition(scrollPosition_ + velocity_ * dt);
  const bool stopped = scrollPosition_ == before;  // an end of the list was reached
  // The power makes the decay depend on elapsed time, not on the number of frames: at a rate of
  // 0.135, a speed of 1000 is about 367 after half a second.
  velocity_ *= std::pow(decelerationRate, dt);
  if (stopped || std::abs(velocity_) < kRestingSpeed) velocity_ = 0;
}

}  // namespace engine
