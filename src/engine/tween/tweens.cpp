/*
 * Holds the world's tweens in one list and drives them. The factory methods wrap a getter and a
 * setter, or a path, in a track and append it through Add; Step, run after the components'
 * updates, advances the list and then drops the killed ones. The calls by target or id go through
 * ForEach, which skips killed tweens. Callbacks may add tweens while either loop runs, so both use
 * an index, and a killed tween keeps its place until the end of Step.
 */
#include "engine/tween/tweens.h"

#include <algorithm>

namespace engine {

Tweens::Tweens(World& world) : world_(world) {
  world.AddSystem(FramePhase::AfterUpdate, [this] { Step(); });
}

// The list holds pointers, so the returned reference stays valid when the vector grows. It is good
// until Step erases the killed tween, unless a shared_ptr elsewhere still holds it.
Tween& Tweens::Add(std::unique_ptr<detail::TweenTrack> track, float duration) {
  tweens_.push_back(std::make_shared<Tween>(world_.clock(), std::move(track), duration));
  return *tweens_.back();
}

// The target is the transform's address, so Kill must be given the transform, not its object. The
// link matters for lifetime: the tracks capture the transform by reference, and Step tests the
// link before it advances them.
Tween& Tweens::OnTransform(Transform& t, Tween& tween) {
  return tween.SetTarget(&t).SetLink(t.gameObject());
}

Tween& Tweens::Move(Transform& t, Vec3 to, float duration) {
  return OnTransform(
      t, To<Vec3>([&t] { return t.position(); }, [&t](Vec3 p) { t.SetPosition(p); }, to, duration));
}

Tween& Tweens::LocalMove(Transform& t, Vec3 to, float duration) {
  return OnTransform(t, To<Vec3>([&t] { return t.localPosition(); },
                                 [&t](Vec3 p) { t.SetLocalPosition(p); }, to, duration));
}

Tween& Tweens::Scale(Transform& t, Vec3 to, float duration) {
  return OnTransform(t, To<Vec3>([&t] { return t.localScale(); },
                                 [&t](Vec3 s) { t.SetLocalScale(s); }, to, duration));
}

// The track's last argument asks for the shortest way: with Fast, 0 to 270 goes 90 degrees
// backwards; with FastBeyond360 it goes 270 forwards.
Tween& Tweens::Rotate(Transform& t, Vec3 toEuler, float duration, RotateMode mode) {
  return OnTransform(
      t, Add(std::make_unique<detail::RotationTrack>([&t] { return t.eulerAngles(); },
                                                     [&t](Vec3 e) { t.SetEulerAngles(e); }, toEuler,
                                                     mode == RotateMode::Fast),
             duration));
}

Tween& Tweens::LocalRotate(Transform& t, Vec3 toEuler, float duration, RotateMode mode) {
  return OnTransform(
      t, Add(std::make_unique<detail::RotationTrack>([&t] { return t.localEulerAngles(); },
                                                     [&t](Vec3 e) { t.SetLocalEulerAngles(e); },
                                                     toEuler, mode == RotateMode::Fast),
             duration));
}

Tween& Tweens::Path(Transform& t, std::vector<Vec3> waypoints, float duration, PathType type,
                    int resolution) {
  return OnTransform(
      t, Add(std::make_unique<detail::PathTrack>(t, std::move(waypoints), type, resolution),
             duration));
}

Tween& Tweens::Value(float from, float to, float duration, std::function<void(float)> onUpdate) {
  // With no getter there is nothing to read a start value from, so From has to supply it.
  return To<float>(nullptr, std::move(onUpdate), to, duration).From(from);
}

// A null target means any target. byId tells "no id filter" apart from a search for the empty id.
// The result counts the tweens the action was run on, paused ones included.
template <class Action>
int Tweens::ForEach(const void* target, std::string_view id, bool byId, Action action) {
  int n = 0;
  // By index and up to the present count: an action's callbacks may add tweens.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    // This refers to the Tween itself, not to its slot in the list, so it survives a reallocation
    // when a callback adds a tween.
    Tween& t = *tweens_[i];
    if (!t.isActive() || (target && t.target() != target) || (byId && t.id() != id)) continue;
    action(t);
    ++n;
  }
  return n;
}

int Tweens::Kill(const void* target, bool complete) {
  // ForEach takes null as "any target", so without this test Kill(nullptr) would kill every tween
  // in the world.
  if (!target) return 0;
  return ForEach(target, {}, false, [&](Tween& t) { t.Kill(complete); });
}

int Tweens::Complete(const void* target) {
  if (!target) return 0;
  return ForEach(target, {}, false, [](Tween& t) { t.Complete(); });
}

bool Tweens::IsTweening(const void* target) const {
  return target && std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) {
           // An object can go between two steps while its tween is still listed, hence the test of
           // the link.
           return t->target() == target && t->isPlaying() && t->LinkAlive();
         });
}

int Tweens::KillById(std::string_view id, bool complete) {
  return ForEach(nullptr, id, true, [&](Tween& t) { t.Kill(complete); });
}

int Tweens::RestartById(std::string_view id) {
  return ForEach(nullptr, id, true, [](Tween& t) { t.Restart(); });
}

int Tweens::RestartById(const void* target, std::string_view id) {
  if (!target) return 0;
  return ForEach(target, id, true, [](Tween& t) { t.Restart(); });
}

int Tweens::PlayById(std::string_view id) {
  return ForEach(nullptr, id, true, [](Tween& t) { t.Play(); });
}

int Tweens::PauseById(std::string_view id) {
  return ForEach(nullptr, id, true, [](Tween& t) { t.Pause(); });
}

size_t Tweens::count() const {
  // Killed tweens awaiting removal are left out, but one whose object has gone counts until Step
  // marks it.
  return std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->isActive(); });
}

void Tweens::Step() {
  const GameClock& clock = world_.clock();
  // By index and up to the present count: tweens made by callbacks start next frame.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween& t = *tweens_[i];
    // Catches tweens killed earlier in this same loop by another tween's callback.
    if (!t.isActive()) continue;
    if (!t.LinkAlive()) {
      t.killed_ = true;  // its target is gone: no value, no callback
      continue;
    }
    // A tween made or restarted in this frame is held until the next, so it doesn't get a step for
    // time that passed before it began.
    if (t.heldFrame_ == clock.frameCount) continue;
    t.Advance(t.ignoreTimeScale_ ? clock.unscaledDeltaTime : clock.deltaTime);
  }
  // Erased after the loop, because removing inside it would shift the indices and skip a tween.
  std::erase_if(tweens_, [](const auto& t) { return !t->isActive(); });
  // What they move changes again next frame; hidden ones matter only when their callbacks run.
  for (const auto& t : tweens_) world_.WakeIn(t->SecondsUntilChange());
}

}  // namespace engine
