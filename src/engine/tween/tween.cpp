/*
 * Runs a tween's clockwork: setters store options, Advance spends time on the delay and then on
 * loops, and ApplyAt turns progress into an eased write through the track. Finish ends the last
 * loop, whether reached by Advance or forced by Complete. Callbacks may restart, pause or kill the
 * tween, so state is settled before each one and a generation count is checked afterwards.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {

namespace {
// A hundred float steps of 0.01 sum to slightly under 1; the tolerance still ends a one-second
// loop on that step.
constexpr double kTimeTolerance = 1e-6;  // fixed steps summed in floating point
}

Tween::Tween(const GameClock& clock, std::unique_ptr<detail::TweenTrack> track, float duration)
    : clock_(clock),
      track_(std::move(track)),
      duration_(std::max(0.0f, duration)),
      heldFrame_(clock.frameCount) {}

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  // ApplyAt prefers a curve over the ease, so an old curve must be dropped for the new ease to
  // count.
  curve_ = nullptr;
  return *this;
}

Tween& Tween::SetEase(EaseCurve curve) {
  curve_ = std::move(curve);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops < 0 ? -1 : std::max(1, loops);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = std::max(0.0f, seconds);
  // Once the tween has started, a new delay takes effect only at the next Restart.
  if (!started_) delayLeft_ = delay_;
  return *this;
}

Tween& Tween::SetId(std::string id) {
  id_ = std::move(id);
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  autoKill_ = autoKill;
  return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
  ignoreTimeScale_ = ignore;
  return *this;
}

Tween& Tween::SetTarget(const void* target) {
  target_ = target;
  return *this;
}

// Replaces earlier links. A component takes one slot and its game object another, so the end of
// either stops the tween.
Tween& Tween::SetLink(const Object& owner) {
  auto link = [&](const Object& o) {
    for (size_t i = 0; i < links_.size(); ++i)
      if (!linked_[i]) {
        // An object not owned by the world has no weak reference and cannot be watched.
        links_[i] = o.weak_from_this();
        if (!links_[i].expired()) linked_[i] = &o;
        return;
      }
  };
  links_ = {};
  linked_ = {};
  link(owner);
  if (auto* component = dynamic_cast<const Component*>(&owner)) link(component->gameObject());
  return *this;
}

Tween& Tween::OnUpdate(Callback callback) {
  onUpdate_ = std::move(callback);
  return *this;
}

Tween& Tween::OnStepComplete(Callback callback) {
  onStepComplete_ = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(Callback callback) {
  onComplete_ = std::move(callback);
  return *this;
}

bool Tween::LinkAlive() const {
  for (size_t i = 0; i < links_.size(); ++i)
    if (linked_[i] && (links_[i].expired() || linked_[i]->isDestroyed())) return false;
  return true;
}

namespace {
bool Shown(const Object& o) {
  if (auto* object = dynamic_cast<const GameObject*>(&o)) return object->activeInHierarchy();
  if (auto* component = dynamic_cast<const Component*>(&o))
    return component->gameObject().activeInHierarchy();
  return true;
}
}  // namespace

// For hidden objects, with duration 2, 3 loops, 1 completed and position 0.5, the wait is 2 * 2 -
// 0.5 = 3.5 seconds, or 1.5 with a step callback. At time scale 0.5, 3.5 becomes 7.
double Tween::SecondsUntilChange() const {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  if (killed_ || !playing_ || complete_) return kNever;
  bool linked = false, shown = static_cast<bool>(onUpdate_);
  for (const Object* o : linked_)
    if (o) {
      linked = true;
      shown = shown || Shown(*o);
    }
  double seconds = 0;
  if (linked && !shown) {
    // Hidden: only its callbacks can change anything.
    if (onStepComplete_ || loops_ < 0)
      seconds = onStepComplete_ ? delayLeft_ + duration_ - position_ : kNever;
    else
      seconds = delayLeft_ + (loops_ - completedLoops_) * double(duration_) - position_;
  }
  if (seconds <= 0) return 0;
  if (ignoreTimeScale_) return seconds;
  return clock_.timeScale > 0 ? seconds / clock_.timeScale : kNever;
}

void Tween::Invoke(const Callback& callback) {
  if (!callback) return;
  Callback call = callback;  // the callback may replace itself
  call();
}

void Tween::ApplyAt(float progress) {
  // A returning loop reverses progress before easing, so it retraces the same values: 0.25 into it
  // reads the curve at 0.75.
  const bool backwards = loopType_ == LoopType::Yoyo && completedLoops_ % 2 == 1;
  const float t = backwards ? 1 - progress : progress;
  track_->Apply(curve_ ? curve_(t) : Evaluate(ease_, t));
}

void Tween::Advance(float deltaTime) {
  if (killed_ || !playing_ || complete_) return;
  double step = deltaTime;
  if (delayLeft_ > 0) {
    delayLeft_ -= step;
    if (delayLeft_ > kTimeTolerance) return;
    // Time left over from the delay goes into the first loop: 0.1 left and a step of 0.25 leave
    // 0.15.
    step = std::max(0.0, -delayLeft_);
    delayLeft_ = 0;
  }
  // Begin runs once, so a Restart reuses the start value first read.
  if (!started_) {
    started_ = true;
    track_->Begin();
  }
  position_ += step;
  const unsigned generation = generation_;
  // A long step may finish several loops, each with its callback: position 2.3 at duration 1
  // completes two and leaves 0.3, if more loops remain.
  while (position_ + kTimeTolerance >= duration_) {
    if (loops_ >= 0 && completedLoops_ + 1 >= loops_) {
      Finish();
      return;
    }
    ++completedLoops_;
    // The tolerance can end a loop slightly early, which would make the remainder negative.
    position_ = duration_ > 0 ? std::max(0.0, position_ - duration_) : 0;
    Invoke(onStepComplete_);
    if (WasRestarted(generation) || !playing_) return;
    if (duration_ <= 0) break;  // an endless tween of no length loops once per frame
  }
  ApplyAt(duration_ > 0 ? static_cast<float>(position_ / duration_) : 1.0f);
  Invoke(onUpdate_);
}

void Tween::Finish() {
  const unsigned generation = generation_;
  // With Yoyo, two loops make this 1, which is odd, so the tween ends on its start value; three
  // loops end on the target value.
  completedLoops_ = loops_ - 1;  // the last loop decides the direction of the end value
  ApplyAt(1);
  completedLoops_ = loops_;
  // Set before the callbacks, so that a Restart inside one can clear it and is not overwritten.
  complete_ = true;
  delayLeft_ = 0;
  Invoke(onUpdate_);
  if (WasRestarted(generation)) return;
  Invoke(onStepComplete_);
  if (WasRestarted(generation)) return;
  Invoke(onComplete_);
  // Killing comes last, and is skipped if a callback restarted the tween to play again.
  if (!WasRestarted(generation) && autoKill_) killed_ = true;
}

void Tween::Play() {
  if (!killed_ && !complete_) playing_ = true;
}

void Tween::Pause() { playing_ = false; }

void Tween::Restart() {
  if (killed_) return;
  if (!LinkAlive()) {
    killed_ = true;
    return;
  }
  // Tells an Advance or Finish whose callback called this to stop, rather than go on with the
  // reset state.
  ++generation_;
  position_ = 0;
  completedLoops_ = 0;
  delayLeft_ = delay_;
  complete_ = false;
  playing_ = true;
  heldFrame_ = clock_.frameCount;
  // Shows the start value at once, even during the delay. Before Begin there is no start value to
  // show.
  if (started_) ApplyAt(0);
}

void Tween::Complete() {
  if (killed_ || complete_ || loops_ < 0) return;
  if (!LinkAlive()) {
    killed_ = true;
    return;
  }
  // Completing during the delay still needs the start value, since a Yoyo tween may end on it.
  if (!started_) {
    started_ = true;
    track_->Begin();
  }
  Finish();
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete) Complete();
  // Applies even if a completion callback restarted the tween, or if endless loops made Complete
  // do nothing.
  killed_ = true;
}

// The lock ends on return, so the pointer is valid only while the tween's owner keeps it; use it
// at once.
Tween* TweenHandle::get() const {
  auto tween = tween_.lock();
  return tween && tween->isActive() ? tween.get() : nullptr;
}

bool TweenHandle::IsPlaying() const {
  Tween* t = get();
  return t && t->isPlaying();
}

void TweenHandle::Play() {
  if (Tween* t = get()) t->Play();
}
void TweenHandle::Pause() {
  if (Tween* t = get()) t->Pause();
}
void TweenHandle::Restart() {
  if (Tween* t = get()) t->Restart();
}
void TweenHandle::Complete() {
  if (Tween* t = get()) t->Complete();
}
void TweenHandle::Kill(bool complete) {
  if (Tween* t = get()) t->Kill(complete);
}

}  // namespace engine
