#pragma once
// World: the scene of objects and the frame loop that drives their components.
//
// One frame: Update(dt) advances the clock, runs pending Start steps, every Update, the routines,
// the registered systems and every LateUpdate; the caller then draws; EndFrame() resumes the
// routines waiting for the end of the frame and removes what was destroyed during the frame.
#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"

namespace engine {

class InputState;

// The stages of a frame at which systems (tweens, physics, UI layout, ...) are stepped.
enum class FramePhase { BeforeUpdate, AfterUpdate, AfterLateUpdate };

// Base of the per-world services reached through World::Service<T>().
class WorldService {
 public:
  virtual ~WorldService() = default;
};

struct ScreenInfo {
  int width = 720;  // pixels
  int height = 1280;
  float dpi = 96;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Objects. A new object's components are created (Awake) as they are added.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Removes the object (and its children) at the end of the frame.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  // Removes the object (and its children) now.
  void DestroyImmediate(GameObject* object);
  // Keeps a root object when the scene is replaced.
  void KeepAcrossScenes(GameObject* object);
  // Destroys every object not kept, then builds the new scene.
  void LoadScene(const std::function<void(World&)>& build);

  std::vector<GameObject*> roots() const;
  GameObject* Find(std::string_view name) const;  // an active object by name, depth first
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_)
      if (o && !o->isDestroyed() && (includeInactive || o->activeInHierarchy()))
        if (auto* c = o->GetComponent<T>()) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_)
      if (o && !o->isDestroyed() && (includeInactive || o->activeInHierarchy()))
        for (auto* c : o->GetComponents<T>()) out.push_back(c);
    return out;
  }
  size_t objectCount() const { return objects_.size() - removedObjects_; }

  // The frame.
  void Update(float unscaledDeltaTime);
  void EndFrame();
  void Frame(float unscaledDeltaTime) {
    Update(unscaledDeltaTime);
    EndFrame();
  }

  GameClock& clock() { return clock_; }
  const GameClock& clock() const { return clock_; }
  InputState& input() { return *input_; }
  ScreenInfo& screen() { return screen_; }

  // Named layers: the index of a layer name, registered on first use ("Default" is 0).
  int LayerIndex(std::string_view name);
  std::string LayerName(int index) const;

  // Systems stepped every frame at a phase, in the order they were added.
  void AddSystem(FramePhase phase, std::function<void()> step);

  // Rest. Whether anything drawn may change without outside input, so that a window can stop
  // drawing and wait for events. What changes every frame on its own (tweens, particles, a
  // playing video) calls KeepAwake in each such frame; changes to the scene (objects or
  // components added, enabled, disabled or removed, objects moved, routines started) count
  // by themselves.
  void KeepAwake() { awake_ = true; }
  bool awake() const { return awake_; }
  // Something may change in `seconds` of unscaled time (a hidden tween's callback).
  void WakeIn(double seconds) {
    if (seconds <= 0) awake_ = true;
    wakeIn_ = std::min(wakeIn_, seconds);
  }
  // Unscaled seconds until something may change: 0 when the last frame (or anything since)
  // changed the scene or was kept awake, a routine waits for a frame, the end of a frame or a
  // condition, or a pointer is held; else the time until the earliest timed routine wakes; infinity
  // when nothing waits.
  double SecondsUntilChange() const;
  bool MayChange() const { return SecondsUntilChange() <= 0; }

  // Per-world services (tween manager, physics, ...), made on first use.
  template <class T>
  T& Service() {
    auto& slot = services_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<T>(*this);
    return static_cast<T&>(*slot);
  }
  template <class T>
  T* FindService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Called when an object's world placement changes (colliders and layout use this).
  using MoveObserver = std::function<void(GameObject&)>;
  void AddMoveObserver(MoveObserver observer) { moveObservers_.push_back(std::move(observer)); }

  // Routines (see routine.h); Component::StartRoutine is the usual entry.
  RoutineHandle StartRoutine(Component& host, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutinesOf(const Component& host);
  size_t routineCount() const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  struct RoutineEntry;

  void Register(Component& c);
  void Awaken(Component& c);
  void Enable(Component& c);
  void Disable(Component& c, bool dropRoutines);
  void RemoveNow(GameObject* object);
  void FlushDestroyed();
  void Compact();
  void RunStarts();
  void StepRoutines(bool endOfFrame);
  void NotifyMoved(GameObject& o);
  void Resume(RoutineEntry& e);

  GameClock clock_;
  ScreenInfo screen_;
  std::unique_ptr<InputState> input_;
  // Every object and component in creation order. Removal leaves an empty slot (each knows its
  // slot), so removing is O(1); the lists are compacted at the end of the frame.
  std::vector<std::shared_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  size_t removedObjects_ = 0;
  std::vector<Ref<GameObject>> pendingObjects_;
  std::vector<Ref<Component>> pendingComponents_;
  std::vector<Component*> toStart_;
  std::map<std::type_index, std::unique_ptr<WorldService>> services_;
  std::vector<std::pair<FramePhase, std::function<void()>>> systems_;
  std::vector<MoveObserver> moveObservers_;
  std::vector<std::string> layers_{"Default"};
  std::vector<Transform*> rootTransforms_;  // sibling order of the root objects
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  uint64_t nextRoutineId_ = 1;
  long nextOrder_ = 0;
  bool componentsDirty_ = false;
  bool updating_ = false;
  bool awake_ = true;           // set by scene changes and KeepAwake since the last EndFrame
  bool lastFrameAwake_ = true;  // awake_ as the last frame ended
  double wakeIn_ = 0;           // the earliest WakeIn of the last update
};

}  // namespace engine
