/*
 * Ties a collider to the physics service: enabling registers it, disabling or destruction removes
 * it, and shape changes are passed on only while it is registered.
 */
#include "engine/physics/collider2d.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics2d.h"

namespace engine {

Collider2D::Collider2D() : creationIndex_(nextCreationIndex_++) {}

Collider2D::~Collider2D() {
  if (physics_) physics_->Remove(*this);
}

void Collider2D::SetOffset(Vec2 offset) {
  offset_ = offset;
  ShapeChanged();
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
  const Affine2& m = transform().localToWorld();
  // A zero determinant means the transform flattens the plane and has no inverse; a scale of (2,
  // 0) gives 0.
  if (m.a * m.d - m.b * m.c == 0) return false;
  Vec2 local = m.Inverse().Apply(worldPoint);
  return OverlapsLocalSegment(local, local);
}

void Collider2D::OnEnable() { world().Service<Physics2D>().Add(*this); }

void Collider2D::OnDisable() {
  if (physics_) physics_->Remove(*this);
}

void Collider2D::ShapeChanged() {
  if (physics_) physics_->Changed(*this);
}

}  // namespace engine
