/*
 * Works out a UI rectangle from anchors, pivot, size delta and the parent's rectangle, and writes
 * the result to the Transform's local x and y. Setters other than Stretch keep one order: take the
 * parent rectangle, pull in a direct Transform move, change the field, then Place. written_ holds
 * the position layout set last, which is how a direct move is told from layout's own.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"

namespace engine {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

RectTransform& RectTransform::Of(GameObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
  return *object.AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
  RectTransform* p = parentRect();
  return p ? p->rect() : Rect{};
}

Rect RectTransform::rect() const { return RectIn(drivenByCanvas_ ? Rect{} : ParentRect()); }

// With anchors 0 and 1 on a parent 400 wide and a sizeDelta of -20, the width is 380, and pivot
// 0.5 puts the left edge at -190.
Rect RectTransform::RectIn(const Rect& parent) const {
  Vec2 size = sizeDelta_;
  if (!drivenByCanvas_) size = size + Mul(anchorMax_ - anchorMin_, {parent.width, parent.height});
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference(const Rect& parent) const {
  Vec2 origin{parent.x, parent.y};
  Vec2 size{parent.width, parent.height};
  Vec2 lo = origin + Mul(anchorMin_, size);
  Vec2 hi = origin + Mul(anchorMax_, size);
  return lo + Mul(hi - lo, pivot_);
}

void RectTransform::SyncFromTransform(const Rect& parent) const {
  // Until the first Place there is no written_ to compare with, so the fields stand as set.
  if (!placed_ || drivenByCanvas_) return;
  Vec2 local = transform().localPosition().xy();
  if (local == written_) return;
  // The Transform was moved directly: the anchored position follows it.
  anchoredPosition_ = local - AnchorReference(parent);
  written_ = local;
}

void RectTransform::Place(const Rect& parent) {
  if (drivenByCanvas_) return;
  SyncFromTransform(parent);
  Vec2 target = AnchorReference(parent) + anchoredPosition_;
  Vec3 local = transform().localPosition();
  if (!placed_ || local.x != target.x || local.y != target.y)
    transform().SetLocalPosition({target.x, target.y, local.z});
  written_ = target;
  placed_ = true;
}

void RectTransform::ApplyLayout() { Place(ParentRect()); }

Vec2 RectTransform::anchoredPosition() const {
  SyncFromTransform(ParentRect());
  return anchoredPosition_;
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(sizeDelta_, pivot_); }

Vec2 RectTransform::offsetMax() const {
  return anchoredPosition() + Mul(sizeDelta_, Vec2{1, 1} - pivot_);
}

void RectTransform::SetAnchorMin(Vec2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vec2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  Rect parent = ParentRect();
  // Must run before the anchors change: a direct move is converted with the old reference point,
  // the one the Transform was placed by.
  SyncFromTransform(parent);
  anchorMin_ = min;
  anchorMax_ = max;
  Place(parent);
}

void RectTransform::SetPivot(Vec2 v) {
  Rect parent = ParentRect();
  SyncFromTransform(parent);
  pivot_ = v;
  Place(parent);
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  Rect parent = ParentRect();
  SyncFromTransform(parent);
  anchoredPosition_ = v;
  Place(parent);
}

void RectTransform::SetSizeDelta(Vec2 v) {
  Rect parent = ParentRect();
  SyncFromTransform(parent);
  sizeDelta_ = v;
  Place(parent);
}

void RectTransform::SetOffsetMin(Vec2 v) {
  Rect parent = ParentRect();
  SyncFromTransform(parent);
  // Shrinking by shift and moving the pivot by shift times (1 - pivot) keeps the upper-right
  // corner still. With size 100, pivot 0.5 and position 0, an offsetMin of -30 gives size 80 and
  // position 10, so the far edge stays at 50.
  Vec2 shift = v - (anchoredPosition_ - Mul(sizeDelta_, pivot_));
  sizeDelta_ = sizeDelta_ - shift;
  anchoredPosition_ = anchoredPosition_ + Mul(shift, Vec2{1, 1} - pivot_);
  Place(parent);
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Rect parent = ParentRect();
  SyncFromTransform(parent);
  Vec2 shift = v - (anchoredPosition_ + Mul(sizeDelta_, Vec2{1, 1} - pivot_));
  // The mirror case: the size grows by shift and the pivot moves by shift times pivot, so the
  // lower-left corner stays.
  sizeDelta_ = sizeDelta_ + shift;
  anchoredPosition_ = anchoredPosition_ + Mul(shift, pivot_);
  Place(parent);
}

void RectTransform::Stretch() {
  Rect parent = ParentRect();
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  anchoredPosition_ = {0, 0};
  sizeDelta_ = {0, 0};
  placed_ = false;  // the fields win over where the Transform was
  Place(parent);
}

void RectTransform::GetWorldCorners(Vec2 corners[4]) const {
  Rect r = rect();
  const Affine2& m = transform().localToWorld();
  corners[0] = m.Apply({r.x, r.y});
  corners[1] = m.Apply({r.x, r.y + r.height});
  corners[2] = m.Apply({r.x + r.width, r.y + r.height});
  corners[3] = m.Apply({r.x + r.width, r.y});
}

}  // namespace engine
