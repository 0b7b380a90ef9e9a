#pragma once
// Component: behaviour attached to one GameObject, called by the World at creation (Awake),
// when enabled (OnEnable), before its first update (Start), once per frame (Update, LateUpdate),
// when disabled (OnDisable) and when destroyed (OnDestroy).
#include <string_view>

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, and its object active in the hierarchy: the state in which it is updated.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Routines hosted by this component; see routine.h.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable has run without a matching OnDisable
  long order_ = 0;     // creation order, for a stable update order
  size_t slot_ = 0;    // index in the world's component list
};

}  // namespace engine
