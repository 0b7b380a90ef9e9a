#pragma once
// Transform: position, rotation (degrees about each axis; only z turns the 2D picture) and
// scale relative to the parent, sibling order, and the derived world placement.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Vec3 localEulerAngles() const { return localEuler_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalEulerAngles(Vec3 degrees);
  void SetLocalScale(Vec3 s);

  // World placement. z of the position is the sum of the local z values up the hierarchy.
  Vec3 position() const;
  void SetPosition(Vec3 world);
  float worldRotationZ() const;  // degrees
  Vec3 eulerAngles() const;
  void SetEulerAngles(Vec3 worldDegrees);
  Vec2 lossyScale() const;

  const Affine2& localToWorld() const;
  Affine2 worldToLocal() const { return localToWorld().Inverse(); }
  Vec2 TransformPoint(Vec2 local) const { return localToWorld().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return worldToLocal().Apply(world); }

  Transform* parent() const { return parent_; }
  // Moves this transform under newParent (nullptr: the scene root), last among its siblings.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(i); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too

  // Changes whenever this transform's world placement may have changed.
  uint64_t worldVersion() const { return version_; }

 private:
  friend class GameObject;
  friend class World;
  void MarkDirty();
  std::vector<Transform*>& siblings() const;

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_;
  Vec3 localEuler_;
  Vec3 localScale_{1, 1, 1};
  mutable Affine2 world_;
  mutable float worldZ_ = 0;
  mutable bool dirty_ = true;
  uint64_t version_ = 1;
};

}  // namespace engine
