#pragma once
// Physics2D: the world's 2D collider queries (world.Service<engine::Physics2D>()).
//
// Every enabled collider on an object active in the hierarchy is registered here. Queries
// return the colliders in their creation order (Collider2D::creationIndex), whatever the
// order of registration, movement or hierarchy; a collider whose object waits for its end-of-
// frame destruction is no longer found. World boxes live in a bounding-volume tree that is
// brought up to date lazily: a move of an object (or of any of its parents) only marks its
// colliders, and the next query refits the marked ones.
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/aabb_tree.h"
#include "engine/physics/collider2d.h"

namespace engine {

class Physics2D : public WorldService {
 public:
  explicit Physics2D(World& world);
  ~Physics2D() override;
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  // Every collider under the world point (x and y; edges included).
  std::vector<Collider2D*> OverlapPointAll(Vec2 worldPoint);
  // Every collider the world segment from-to touches; from == to is the point query.
  std::vector<Collider2D*> LinecastAll(Vec2 from, Vec2 to);

  size_t colliderCount() const { return registered_; }

 private:
  friend class Collider2D;
  void Add(Collider2D& collider);
  void Remove(Collider2D& collider);
  void Changed(Collider2D& collider);  // moved or reshaped: refit before the next query
  void OnMoved(const GameObject& object);
  void Refresh();
  // Reads the collider's world transform: caches its inverse and returns the world box.
  Aabb WorldBounds(Collider2D& collider);

  AabbTree tree_;
  std::unordered_map<const GameObject*, std::vector<Collider2D*>> byObject_;
  std::vector<Collider2D*> queued_;
  size_t registered_ = 0;
};

}  // namespace engine
