/*
 * Holds the objects and drives their frame. Update advances the clock, then runs BeforeUpdate
 * systems, Starts, Updates, routines, AfterUpdate systems, LateUpdates and AfterLateUpdate
 * systems; EndFrame follows with end-of-frame routines and the pending removals. Destroy only
 * flags and queues, while RemoveNow does the teardown. Objects and components know their index in
 * a flat list (slot_): removal nulls that entry, and Compact closes the gaps outside Update.
 * awake_ notes activity during a frame, from which SecondsUntilChange tells how long the caller
 * may wait.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {

// One started routine. The entry owns the coroutine frame: stopping a suspended routine destroys
// and clears the handle along with setting dead, so the promise of a dead entry must not be read.
// Dead entries stay listed until StepRoutines erases them.
struct World::RoutineEntry {
  uint64_t id = 0;
  Component* host = nullptr;
  Routine::Handle handle;
  double wakeTime = 0;
  long suspendedFrame = 0;
  bool suspendedAtEnd = false;
  // Set while the coroutine is on the call stack. Destroying it then is undefined behaviour, so a
  // stop only sets dead and Resume destroys it once resume() has returned.
  bool running = false;
  bool dead = false;
};

World::World() : input_(std::make_unique<InputState>()) {}

World::~World() {
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
  // Destroy callbacks may still reach the world, so remove objects while it is whole.
  while (!rootTransforms_.empty()) RemoveNow(&rootTransforms_.back()->gameObject());
  objects_.clear();
  services_.clear();
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
  auto obj = std::make_shared<GameObject>(*this, std::move(name));
  GameObject* raw = obj.get();
  raw->slot_ = objects_.size();
  objects_.push_back(std::move(obj));
  // A new object starts as a root; SetParent then moves it from this list to the parent's.
  rootTransforms_.push_back(&raw->transform_);
  if (parent) raw->transform_.SetParent(parent, false);
  return raw;
}

void World::Register(Component& c) {
  awake_ = true;
  c.order_ = nextOrder_++;
  c.slot_ = components_.size();
  components_.push_back(&c);
}

void World::Awaken(Component& c) {
  if (c.awoken_) return;
  // Set before the call, so Awake cannot be entered a second time from within itself.
  c.awoken_ = true;
  c.Awake();
}

void World::Enable(Component& c) {
  if (c.live_ || c.isDestroyed()) return;
  awake_ = true;
  c.live_ = true;
  c.OnEnable();
  // Enabling again before Start queues a second entry; RunStarts skips it because started_ is set
  // by then.
  if (!c.started_) toStart_.push_back(&c);
}

void World::Disable(Component& c, bool dropRoutines) {
  // Comes before the live_ check, so routines are dropped even when the component is already
  // disabled.
  if (dropRoutines) StopRoutinesOf(c);
  if (!c.live_) return;
  awake_ = true;
  c.live_ = false;
  c.OnDisable();
}

void World::Destroy(GameObject* object) {
  if (!object || object->isDestroyed()) return;
  // Routines of the subtree stop at once: a destroyed host never runs another step.
  std::vector<GameObject*> stack{object}, subtree;
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    subtree.push_back(o);
    for (auto& c : o->components_) StopRoutinesOf(*c);
    for (Transform* t : o->transform_.children()) stack.push_back(&t->gameObject());
  }
  for (GameObject* o : subtree) o->destroyed_ = true;
  // Only the top object is queued, as RemoveNow takes the children along.
  pendingObjects_.push_back(object);
}

void World::Destroy(Component* component) {
  if (!component || component->isDestroyed()) return;
  StopRoutinesOf(*component);
  component->destroyed_ = true;
  pendingComponents_.push_back(component);
}

void World::DestroyImmediate(GameObject* object) {
  if (!object) return;
  RemoveNow(object);
}

void World::RemoveNow(GameObject* object) {
  // Children first, so every object's callbacks still see an intact parent.
  while (!object->transform_.children_.empty())
    RemoveNow(&object->transform_.children_.back()->gameObject());
  object->destroyed_ = true;
  // The callbacks of all components run before the loop below clears any of their slots. OnDestroy
  // goes only to components whose Awake was called.
  for (auto& c : object->components_) {
    Disable(*c, true);
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
  }
  for (auto& c : object->components_) {
    components_[c->slot_] = nullptr;
    // Nulled rather than erased, as RunStarts may be walking toStart_ by index.
    std::replace(toStart_.begin(), toStart_.end(), c.get(), static_cast<Component*>(nullptr));
  }
  componentsDirty_ = true;
  awake_ = true;
  auto& sib = object->transform_.siblings();
  // This also ends the loops that call RemoveNow until children_ or rootTransforms_ is empty.
  sib.erase(std::remove(sib.begin(), sib.end(), &object->transform_), sib.end());
  object->transform_.parent_ = nullptr;
  auto keepAlive = std::move(objects_[object->slot_]);  // dies after it has left every list
  ++removedObjects_;
}

void World::FlushDestroyed() {
  while (!pendingComponents_.empty()) {
    Component* c = pendingComponents_.back().get();
    // Popped before the callbacks, which may queue more components; the loop takes those in the
    // same pass.
    pendingComponents_.pop_back();
    if (!c) continue;  // gone with its object
    GameObject& owner = *c->owner_;
    Disable(*c, true);
    if (c->awoken_) c->OnDestroy();
    components_[c->slot_] = nullptr;
    std::replace(toStart_.begin(), toStart_.end(), c, static_cast<Component*>(nullptr));
    componentsDirty_ = true;
    auto& list = owner.components_;
    auto keep = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (keep != list.end()) {
      // Holds the component until it has left the list, so its destructor does not run inside
      // erase.
      auto keepAlive = *keep;
      list.erase(keep);
    }
  }
  while (!pendingObjects_.empty()) {
    GameObject* o = pendingObjects_.back().get();
    pendingObjects_.pop_back();
    if (o) RemoveNow(o);
  }
  Compact();
}

void World::Compact() {
  if (updating_) return;  // slots stay put while the update loops walk them
  if (componentsDirty_) {
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = i;
    componentsDirty_ = false;
  }
  if (removedObjects_ > 0) {
    std::erase(objects_, nullptr);
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
    removedObjects_ = 0;
  }
}

void World::KeepAcrossScenes(GameObject* object) {
  if (!object) return;
  if (object->transform_.parent_) {
    Log::Error("KeepAcrossScenes only works for root objects: " + object->name);
    return;
  }
  object->keep_ = true;
}

void World::LoadScene(const std::function<void(World&)>& build) {
  // Collected first, as DestroyImmediate edits rootTransforms_. A kept root holds on to its whole
  // subtree, since only the root's keep_ is looked at.
  std::vector<GameObject*> doomed;
  for (Transform* t : rootTransforms_)
    if (!t->gameObject().keep_) doomed.push_back(&t->gameObject());
  for (GameObject* o : doomed) DestroyImmediate(o);
  FlushDestroyed();
  if (build) build(*this);
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  for (Transform* t : rootTransforms_) out.push_back(&t->gameObject());
  return out;
}

GameObject* World::Find(std::string_view name) const {
  // Reversed so that the first sibling is popped first: the search is depth-first in sibling
  // order. An inactive or destroyed object hides its whole subtree, as its children are not
  // pushed.
  std::vector<Transform*> stack(rootTransforms_.rbegin(), rootTransforms_.rend());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject& o = t->gameObject();
    if (!o.activeSelf_ || o.isDestroyed()) continue;
    if (o.name == name) return &o;
    for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

int World::LayerIndex(std::string_view name) {
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i] == name) return static_cast<int>(i);
  layers_.emplace_back(name);
  return static_cast<int>(layers_.size() - 1);
}

std::string World::LayerName(int index) const {
  return index >= 0 && index < static_cast<int>(layers_.size()) ? layers_[index] : std::string();
}

void World::AddSystem(FramePhase phase, std::function<void()> step) {
  systems_.emplace_back(phase, std::move(step));
}

namespace {
// A step may add systems (a service made on first use registers its own), so the list may grow
// while it runs: walk it by index and call a copy of each step.
void RunSystems(const std::vector<std::pair<FramePhase, std::function<void()>>>& systems,
                FramePhase phase) {
  // size() is read anew each time, so a step added for the phase now running still runs in this
  // pass.
  for (size_t i = 0; i < systems.size(); ++i)
    if (systems[i].first == phase) {
      auto step = systems[i].second;
      step();
    }
}
}  // namespace

void World::NotifyMoved(GameObject& o) {
  for (auto& observer : moveObservers_) observer(o);
}

void World::RunStarts() {
  // Start may enable further components; they start in this same pass.
  for (size_t i = 0; i < toStart_.size(); ++i) {
    Component* c = toStart_[i];
    if (!c || c->started_ || !c->live_ || c->isDestroyed()) continue;
    c->started_ = true;
    c->Start();
  }
  toStart_.erase(std::remove_if(toStart_.begin(), toStart_.end(),
                                [](Component* c) { return !c || c->started_; }),
                 toStart_.end());
}

void World::Update(float unscaledDeltaTime) {
  updating_ = true;
  wakeIn_ = std::numeric_limits<double>::infinity();
  clock_.Advance(unscaledDeltaTime);
  RunSystems(systems_, FramePhase::BeforeUpdate);
  RunStarts();
  // Taken up front: a component registered during the loop has not been started yet, so its first
  // Update waits for a later frame.
  size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i];
    // Destroy(GameObject*) flags objects, not their components, so the owner is checked too; a
    // removed component has left a null slot.
    if (c && c->started_ && c->live_ && !c->isDestroyed() && !c->owner_->isDestroyed()) c->Update();
  }
  StepRoutines(false);
  RunSystems(systems_, FramePhase::AfterUpdate);
  n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && c->started_ && c->live_ && !c->isDestroyed() && !c->owner_->isDestroyed())
      c->LateUpdate();
  }
  RunSystems(systems_, FramePhase::AfterLateUpdate);
  updating_ = false;
}

void World::EndFrame() {
  StepRoutines(true);
  FlushDestroyed();
  // Comes after FlushDestroyed, whose removals set awake_ as well. Activity in frame 5 thus keeps
  // SecondsUntilChange at 0 until frame 6 has ended without any.
  lastFrameAwake_ = awake_;
  awake_ = false;
}

RoutineHandle World::StartRoutine(Component& host, Routine routine) {
  if (!routine.valid()) return {};
  // On refusal the by-value routine destroys the coroutine frame on return, before any step has
  // run.
  if (host.isDestroyed() || !host.owner_ || !host.gameObject().activeInHierarchy()) {
    Log::Error("Routine could not be started: its host is inactive or destroyed");
    return {};
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = nextRoutineId_++;
  entry->host = &host;
  entry->handle = routine.Release();
  // The unique_ptr keeps e in place if the first run starts further routines and routines_ grows.
  RoutineEntry& e = *entry;
  awake_ = true;
  routines_.push_back(std::move(entry));
  uint64_t id = e.id;
  Resume(e);
  return {id};
}

void World::Resume(RoutineEntry& e) {
  e.running = true;
  e.handle.resume();
  e.running = false;
  // final_suspend suspends, so a finished coroutine's frame still exists and has to be destroyed
  // here; dead covers a stop during resume().
  if (e.dead || e.handle.done()) {
    e.handle.destroy();
    e.handle = {};
    e.dead = true;
    return;
  }
  auto& p = e.handle.promise();
  e.suspendedFrame = clock_.frameCount;
  // At clock time 10, WaitSeconds{0.5f} gives 10.5.
  if (p.wait == WaitKind::Seconds) e.wakeTime = clock_.time + p.seconds;
}

void World::StopRoutine(RoutineHandle handle) {
  for (auto& r : routines_)
    if (r->id == handle.id && !r->dead) {
      r->dead = true;
      if (!r->running) {
        r->handle.destroy();
        r->handle = {};
      }
    }
}

void World::StopRoutinesOf(const Component& host) {
  for (auto& r : routines_)
    if (r->host == &host && !r->dead) {
      r->dead = true;
      if (!r->running) {
        r->handle.destroy();
        r->handle = {};
      }
    }
}

// Returns 0 when the next frame is needed at once, and infinity when neither wakeIn_ nor a waiting
// routine sets a time.
double World::SecondsUntilChange() const {
  if (awake_ || lastFrameAwake_ || input_->touchCount() > 0) return 0;
  for (int button = 0; button < 3; ++button)
    if (input_->GetMouseButton(button)) return 0;
  double seconds = wakeIn_;
  for (const auto& r : routines_) {
    if (r->dead) continue;
    if (r->handle.promise().wait != WaitKind::Seconds) return 0;
    // Turns game time into real time: 2 seconds left at timeScale 0.5 take 4. At timeScale 0 the
    // wait cannot run out, so it sets no limit.
    if (clock_.timeScale > 0)
      seconds = std::min(seconds, std::max(0.0, (r->wakeTime - clock_.time) / clock_.timeScale));
  }
  return seconds;
}

size_t World::routineCount() const {
  return std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r->dead; });
}

void World::StepRoutines(bool endOfFrame) {
  constexpr double kTimeTolerance = 1e-6;  // fixed steps summed in floating point
  // Routines started during this pass have already run to their first wait and are not stepped
  // again in it.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.dead || e.running) continue;
    auto& p = e.handle.promise();
    bool ready = false;
    if (endOfFrame) {
      // A routine that began this wait during frame 7's Update is ready at the end of frame 7. One
      // resumed there that waits for the end again has suspendedAtEnd set and suspendedFrame 7, so
      // it is next ready at the end of frame 8.
      ready = p.wait == WaitKind::EndOfFrame &&
              !(e.suspendedAtEnd && e.suspendedFrame == clock_.frameCount);
    } else if (e.suspendedFrame < clock_.frameCount) {
      // Only waits from an earlier frame get here: a routine started in frame 7's Update that
      // awaits NextFrame resumes in frame 8.
      switch (p.wait) {
        case WaitKind::NextFrame:
          ready = true;
          break;
        case WaitKind::Seconds:
          ready = clock_.time + kTimeTolerance >= e.wakeTime;
          break;
        case WaitKind::Until:
          ready = !p.until || p.until();
          break;
        default:
          break;
      }
    }
    if (!ready) continue;
    p.wait = WaitKind::None;
    Resume(e);
    if (!e.dead) e.suspendedAtEnd = endOfFrame;
  }
  // A running entry is kept even if dead, as a Resume still on the call stack uses it.
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](auto& r) { return r->dead && !r->running; }),
                  routines_.end());
}

}  // namespace engine
