/*
 * Keeps the local position, angles and scale and derives the world placement from them on demand.
 * The setters store a value and call MarkDirty, which flags this transform and its descendants;
 * localToWorld later rebuilds the cached matrix and z, starting from the parent's. World angles
 * and lossy scale are not cached but gathered by walking up the parents. Sibling order lives in
 * the parent's children_ or, for a root, in the World's list, and siblings() picks between them.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalEulerAngles(Vec3 degrees) {
  localEuler_ = degrees;
  MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}

const Affine2& Transform::localToWorld() const {
  // MarkDirty on an ancestor sets dirty_ here too, so a clean cache needs no look at the parents.
  if (dirty_) {
    Affine2 local =
        Affine2::Trs(localPosition_.xy(), localEuler_.z, {localScale_.x, localScale_.y});
    if (parent_) {
      // Must run before the parent's worldZ_ is read, as it refreshes that too.
      world_ = parent_->localToWorld() * local;
      worldZ_ = parent_->worldZ_ + localPosition_.z;
    } else {
      world_ = local;
      worldZ_ = localPosition_.z;
    }
    dirty_ = false;
  }
  return world_;
}

Vec3 Transform::position() const {
  const Affine2& m = localToWorld();
  return {m.tx, m.ty, worldZ_};
}

// Under an unrotated parent at (10, 0) scaled by 2, world x 14 becomes local x (14 - 10) / 2 = 2.
// If the parent's matrix has no inverse, local x and y become 0.
void Transform::SetPosition(Vec3 world) {
  if (!parent_) {
    SetLocalPosition(world);
    return;
  }
  Vec2 local = parent_->InverseTransformPoint(world.xy());
  parent_->localToWorld();
  SetLocalPosition({local.x, local.y, world.z - parent_->worldZ_});
}

float Transform::worldRotationZ() const {
  float z = 0;
  for (const Transform* t = this; t; t = t->parent_) z += t->localEuler_.z;
  return z;
}

Vec3 Transform::eulerAngles() const {
  Vec3 e;
  for (const Transform* t = this; t; t = t->parent_) e = e + t->localEuler_;
  return e;
}

void Transform::SetEulerAngles(Vec3 worldDegrees) {
  Vec3 parentEuler = parent_ ? parent_->eulerAngles() : Vec3{};
  SetLocalEulerAngles(worldDegrees - parentEuler);
}

// Per-axis product of the scales; rotations in between are ignored, so skew does not show in it.
Vec2 Transform::lossyScale() const {
  Vec2 s{1, 1};
  for (const Transform* t = this; t; t = t->parent_)
    s = {s.x * t->localScale_.x, s.y * t->localScale_.y};
  return s;
}

std::vector<Transform*>& Transform::siblings() const {
  return parent_ ? parent_->children_ : owner_.world().rootTransforms_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_ && newParent) {
    SetAsLastSibling();
    return;
  }
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  // Read while parent_ is still the old one; the new local values are solved from these.
  Vec3 worldPos = position();
  Vec3 worldEuler = eulerAngles();
  Vec2 worldScale = lossyScale();
  bool wasActive = owner_.activeInHierarchy();

  // siblings() depends on parent_, so the old list is fetched before parent_ changes and the new
  // one after.
  auto& old = siblings();
  old.erase(std::remove(old.begin(), old.end(), this), old.end());
  parent_ = newParent;
  siblings().push_back(this);

  if (worldPositionStays) {
    Vec2 ps = parent_ ? parent_->lossyScale() : Vec2{1, 1};
    // World scale 2 under a parent scale of 4 gives 0.5; a zero parent scale gives 0 instead of a
    // division by zero.
    localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                   localScale_.z};
    localEuler_ = worldEuler - (parent_ ? parent_->eulerAngles() : Vec3{});
    MarkDirty();
    SetPosition(worldPos);
  } else {
    MarkDirty();
  }
  if (wasActive != owner_.activeInHierarchy()) owner_.PropagateActivity();
}

int Transform::GetSiblingIndex() const {
  auto& s = siblings();
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& s = siblings();
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Clamped after the erase: with three siblings, index 3 becomes 2, the last place.
  // SetAsLastSibling relies on this.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(siblings().size())); }

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

void Transform::MarkDirty() {
  ++version_;
  World& world = owner_.world();
  if (!world.awake() && owner_.activeInHierarchy()) world.KeepAwake();  // what is drawn moves
  // Observers hear of the change once, when the cached placement goes stale; every descendant
  // still gets a new version, as its placement changes with this one.
  if (!dirty_) {
    // Set before the observers run: one that reads the placement clears the flag again, so the
    // next change is announced too.
    dirty_ = true;
    owner_.world().NotifyMoved(owner_);
  }
  for (Transform* c : children_) c->MarkDirty();
}

}  // namespace engine
