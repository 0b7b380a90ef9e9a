/*
 * Keeps components in step with the activity of their object, which is active only if it and all
 * its ancestors are switched on. SetActive walks the subtree only when that result changes.
 */
#include "engine/core/game_object.h"

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string n)
    : name(std::move(n)), world_(world), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool before = activeInHierarchy();
  activeSelf_ = active;
  if (before != activeInHierarchy()) PropagateActivity();
}

void GameObject::Attach(std::shared_ptr<Component> c) {
  // Set first, because callbacks run by Awaken reach the object and world through it.
  c->owner_ = this;
  components_.push_back(c);
  world_.Register(*c);
  if (activeInHierarchy() && !isDestroyed()) {
    world_.Awaken(*c);
    if (c->enabled_) world_.Enable(*c);
  }
}

void GameObject::PropagateActivity() {
  bool active = activeInHierarchy() && !isDestroyed();
  // A copy: a callback may add components to this object.
  auto comps = components_;
  for (auto& c : comps) {
    if (c->isDestroyed()) continue;
    if (active) {
      world_.Awaken(*c);
      // Asked again because Awake may have deactivated the object or already led to the component
      // being enabled.
      if (c->enabled_ && !c->live_ && activeInHierarchy()) world_.Enable(*c);
    } else {
      world_.Disable(*c, true);  // also drops the routines of a disabled component
    }
  }
  auto children = transform_.children();
  // A child that is itself switched off stays inactive either way, so its subtree is skipped.
  for (Transform* child : children)
    if (child->gameObject().activeSelf_) child->gameObject().PropagateActivity();
}

}  // namespace engine
