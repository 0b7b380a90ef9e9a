#pragma once
// RectTransform: the rectangle of a UI element, placed against its parent's rectangle by anchors,
// a pivot, an anchored position and a size delta (Unity's model). Units are reference pixels.
//
// The element's rectangle is anchored to the region [anchorMin, anchorMax] of the parent's
// rectangle (fractions, 0..1); sizeDelta is what the rectangle has beyond that region and
// anchoredPosition places the pivot relative to the region's pivot point. Layout writes the x and
// y of the object's Transform local position (z is left as it is), so UI lives in the one world
// space; moving the Transform directly moves anchoredPosition with it.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform : public Component {
 public:
  // The RectTransform of `object`, added if it has none.
  static RectTransform& Of(GameObject& object);

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const;
  Vec2 sizeDelta() const { return sizeDelta_; }
  // Corners relative to the anchor corners: lower-left, upper-right.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;

  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Fills the parent: anchors (0,0)-(1,1), offsets zero.
  void Stretch();

  // The rectangle in this object's local space (origin at the pivot), reference pixels.
  Rect rect() const;
  // The four corners in world space: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vec2 corners[4]) const;

  // The parent's RectTransform, or nullptr (then the parent's rectangle is an empty one at its
  // origin, so sizeDelta is the size and anchoredPosition the position).
  RectTransform* parentRect() const;

  // Writes this element's Transform local position now (layout also runs every frame).
  void ApplyLayout();

 private:
  friend class UiLayout;
  friend class Canvas;
  Rect ParentRect() const;
  Rect RectIn(const Rect& parent) const;           // rect() against a given parent rectangle
  Vec2 AnchorReference(const Rect& parent) const;  // where anchoredPosition is measured from
  void SyncFromTransform(const Rect& parent) const;
  void Place(const Rect& parent);

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  mutable Vec2 anchoredPosition_;
  Vec2 sizeDelta_{100, 100};
  mutable Vec2 written_;         // the local position layout wrote last
  mutable bool placed_ = false;  // written_ is valid
  bool drivenByCanvas_ = false;  // a root canvas places its own Transform
};

}  // namespace engine
