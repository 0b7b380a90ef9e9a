/*
 * Links a component to its object and world, and tells the world when a change of the enabled flag
 * takes effect.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

// Needs owner_, which Attach sets, so it cannot be used in a component's constructor.
Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // On an inactive object only the flag changes; PropagateActivity reads it when the object
  // becomes active.
  if (!owner_ || destroyed_ || !owner_->activeInHierarchy()) return;
  if (on)
    world().Enable(*this);
  else if (live_)
    world().Disable(*this, false);  // routines go on, as only deactivation drops them
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return world().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) { world().StopRoutine(handle); }
void Component::StopAllRoutines() { world().StopRoutinesOf(*this); }

}  // namespace engine
