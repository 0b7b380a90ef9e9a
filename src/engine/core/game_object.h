/*
 * Holds a scene node's transform and components and finds components by type on the node, below it
 * or above it. Both AddComponent forms end in Attach, which awakens and enables the component at
 * once if the object is active. The lookups use dynamic_cast, so asking for a base class also
 * finds derived components, and they pass over destroyed ones. The pointers they return are not
 * owning; the object's list shares ownership of the components.
 */
#pragma once
// GameObject: a named, tagged node of the scene with a transform and components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;  // see World::LayerIndex

  World& world() const { return world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    // The constructor of T runs before the component has an owner; work that needs the object
    // belongs in Awake or later.
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Adds an already made component (used by the template loader's registry).
  Component* AddComponent(std::shared_ptr<Component> c) {
    // The component must not be null, as Attach writes to it.
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    // Searched in the order of attachment, so the first of several matches wins.
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive objects only when includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    // Tested at each level, so an inactive child hides its whole subtree. A match deep under the
    // first child wins over one directly on the second.
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() {
    // Starts at this object, not its parent, and finds components on inactive objects too.
    for (Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  bool keptAcrossScenes() const { return keep_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  void Attach(std::shared_ptr<Component> c);
  // Calls Awake/OnEnable or OnDisable on this subtree to match its new activity.
  void PropagateActivity();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy()) return;
    // Adds matches in the same depth-first order that GetComponentInChildren searches.
    for (auto* c : GetComponents<T>()) out.push_back(c);
    for (Transform* child : transform_.children())
      child->gameObject().CollectInChildren(out, includeInactive);
  }

  World& world_;
  Transform transform_;
  // May still contain destroyed components, which is why the lookups test isDestroyed().
  std::vector<std::shared_ptr<Component>> components_;
  // The object's own switch; it can be true while an inactive ancestor keeps the object inactive.
  bool activeSelf_ = true;
  bool keep_ = false;
  size_t slot_ = 0;  // index in the world's object list
};

// Defined here because component.h only declares GameObject, and the body needs the full class.
template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace engine
