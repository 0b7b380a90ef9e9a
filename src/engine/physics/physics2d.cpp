/*
 * Keeps enabled colliders in a bounding-volume tree and answers point and segment queries from it.
 * Moves and shape changes only put a collider on queued_; the next query runs Refresh, which
 * updates its tree box and cached inverse together, before searching. Candidates from the tree
 * then get the exact shape test in local space.
 */
#include "engine/physics/physics2d.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

Physics2D::Physics2D(World& world) {
  world.AddMoveObserver([this](GameObject& object) { OnMoved(object); });
}

Physics2D::~Physics2D() {
  // Colliders outliving the service (never in practice: the world removes objects first) must
  // not reach back into it.
  for (auto& [object, colliders] : byObject_)
    for (Collider2D* c : colliders) c->physics_ = nullptr;
}

Aabb Physics2D::WorldBounds(Collider2D& collider) {
  const Affine2& m = collider.transform().localToWorld();
  collider.invertible_ = m.a * m.d - m.b * m.c != 0;
  collider.worldToLocal_ = m.Inverse();
  return collider.LocalBounds().Transformed(m);
}

void Physics2D::Add(Collider2D& collider) {
  // A second registration would insert another leaf and lose the first proxy id.
  if (collider.physics_) return;
  collider.physics_ = this;
  collider.queued_ = false;
  collider.proxy_ = tree_.Insert(WorldBounds(collider), &collider);
  byObject_[&collider.gameObject()].push_back(&collider);
  ++registered_;
}

void Physics2D::Remove(Collider2D& collider) {
  if (collider.physics_ != this) return;
  tree_.Remove(collider.proxy_);
  // Refresh would otherwise follow this pointer after removal, with a proxy of -1.
  if (collider.queued_) std::erase(queued_, &collider);
  auto it = byObject_.find(&collider.gameObject());
  if (it != byObject_.end()) {
    std::erase(it->second, &collider);
    if (it->second.empty()) byObject_.erase(it);
  }
  collider.physics_ = nullptr;
  collider.proxy_ = -1;
  collider.queued_ = false;
  --registered_;
}

void Physics2D::Changed(Collider2D& collider) {
  // The flag keeps one entry per collider, so three moves between queries cost one refit.
  if (collider.queued_) return;
  collider.queued_ = true;
  queued_.push_back(&collider);
}

void Physics2D::OnMoved(const GameObject& object) {
  auto it = byObject_.find(&object);
  if (it == byObject_.end()) return;
  for (Collider2D* c : it->second) Changed(*c);
}

void Physics2D::Refresh() {
  // Reading a transform here clears its dirty state, so its next move notifies again.
  for (Collider2D* c : queued_) {
    c->queued_ = false;
    tree_.Move(c->proxy_, WorldBounds(*c));
  }
  queued_.clear();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 worldPoint) {
  return LinecastAll(worldPoint, worldPoint);
}

std::vector<Collider2D*> Physics2D::LinecastAll(Vec2 from, Vec2 to) {
  Refresh();
  std::vector<Collider2D*> hits;
  tree_.Query(Aabb::Around(from, to), [&](Collider2D* c) {
    // Destroyed objects can still have colliders in the tree, so they are filtered here.
    if (!c->invertible_ || c->isDestroyed() || c->gameObject().isDestroyed()) return;
    // An affine map keeps straight lines straight, so mapping the two end points maps the whole
    // segment.
    if (c->OverlapsLocalSegment(c->worldToLocal_.Apply(from), c->worldToLocal_.Apply(to)))
      hits.push_back(c);
  });
  // The tree yields hits in an order that depends on its current shape; sorting makes the result
  // repeatable.
  std::sort(hits.begin(), hits.end(), [](const Collider2D* a, const Collider2D* b) {
    return a->creationIndex() < b->creationIndex();
  });
  return hits;
}

}  // namespace engine
