#pragma once
// Collider2D: the base of the 2D collider components. A shape lives in its object's local space
// (shifted by `offset`) and follows the object's world transform, including rotation and
// non-uniform scale: a query maps the world point into local space and tests it there, so a
// circle under a non-uniform scale is an ellipse and a band's width scales with the object.
//
// An enabled collider on an object active in the hierarchy is found by Physics2D queries; it
// registers when enabled and unregisters when disabled or destroyed. Shape setters tell the
// physics service, so the broad phase picks up the change lazily at the next query.
#include <atomic>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/geometry2d.h"

namespace engine {

class Physics2D;

class Collider2D : public Component {
 public:
  Collider2D();
  ~Collider2D() override;

  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);

  // Kept from templates for the game's own use; queries find triggers like any other collider.
  bool isTrigger = false;

  // True when the world point lies on the shape now (edges included). Physics2D queries give
  // the same answer; this test is for one known collider.
  bool OverlapPoint(Vec2 worldPoint) const;

  // The shape in local space, offset included.
  virtual Aabb LocalBounds() const = 0;
  // True when the local segment a-b touches the shape, edges included; with a == b, when the
  // point lies on it.
  virtual bool OverlapsLocalSegment(Vec2 a, Vec2 b) const = 0;

  // Creation order of colliders, the order in which queries return them.
  uint64_t creationIndex() const { return creationIndex_; }

 protected:
  void OnEnable() final;
  void OnDisable() final;
  // Called by the shape setters.
  void ShapeChanged();

 private:
  friend class Physics2D;
  static inline std::atomic<uint64_t> nextCreationIndex_{0};

  Vec2 offset_;
  uint64_t creationIndex_;
  // Kept by Physics2D while registered.
  Physics2D* physics_ = nullptr;
  int proxy_ = -1;
  bool queued_ = false;  // waits in the physics service's list of moved colliders
  Affine2 worldToLocal_;
  bool invertible_ = false;  // a zero scale leaves the shape without area
};

}  // namespace engine
