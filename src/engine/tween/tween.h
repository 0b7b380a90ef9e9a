#pragma once
// Tween: one value of a target animated over time, made by the Tweens service (tweens.h).
//
//   tweens.Scale(button.transform(), {1, 1, 1}, 0.25f)
//       .SetEase(Ease::OutBack)
//       .SetLoops(-1, LoopType::Yoyo)
//       .OnComplete([] { ... })
//       .SetId("In");
//
// A tween reads its start value when it starts (after its delay, on the first frame after it was
// made), plays once unless given loops, and is removed when it completes unless SetAutoKill(false)
// keeps it for a later Restart. It dies quietly, without callbacks, once an object it is linked
// to (its target's object) is destroyed. Keep a TweenHandle, not a Tween&, beyond the current call.
#include <array>
#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"
#include "engine/tween/tracks.h"

namespace engine {

enum class LoopType {
  Restart,  // every loop runs from the start to the end
  Yoyo,     // every second loop runs back from the end to the start
};

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  Tween(const GameClock& clock, std::unique_ptr<detail::TweenTrack> track, float duration);
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  Tween& SetEase(Ease ease);
  Tween& SetEase(EaseCurve curve);
  // loops: how many times it plays (-1 without end); 0 counts as 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetDelay(float seconds);  // before the first loop, and again on each Restart
  Tween& SetId(std::string id);
  Tween& SetAutoKill(bool autoKill);
  Tween& SetIgnoreTimeScale(bool ignore);  // unscaled time, e.g. for UI in a paused game
  // The key under which Tweens::Kill and IsTweening find it; set by the target factories.
  Tween& SetTarget(const void* target);
  // Dies quietly once this object (and, for a component, its object) is destroyed.
  Tween& SetLink(const Object& owner);
  // Starts from this value instead of reading it from the target (the types must match).
  template <class V>
  Tween& From(V value);

  Tween& OnUpdate(Callback callback);        // after each change of the value
  Tween& OnStepComplete(Callback callback);  // at the end of each loop
  Tween& OnComplete(Callback callback);      // once, after the last loop

  void Play();
  void Pause();
  // From the beginning (start value and delay); also after it completed, when not auto-killed.
  void Restart();
  // To the end of the last loop, running the callbacks; nothing for endless loops.
  void Complete();
  void Kill(bool complete = false);

  bool isActive() const { return !killed_; }
  bool isPlaying() const { return !killed_ && playing_ && !complete_; }
  bool isComplete() const { return complete_; }
  const std::string& id() const { return id_; }
  const void* target() const { return target_; }
  float duration() const { return duration_; }
  // Seconds of unscaled time until it may change something drawn: 0 while it plays on an object
  // shown, on no object or with an update callback; for one whose objects are all hidden, the
  // time until its next callback; infinity when paused or complete, or when it loops without end
  // on hidden objects with no callback at the end of a loop.
  double SecondsUntilChange() const;
  int completedLoops() const { return completedLoops_; }

 private:
  friend class Tweens;
  void Advance(float deltaTime);
  bool LinkAlive() const;
  bool WasRestarted(unsigned generation) const { return generation != generation_ || killed_; }
  void ApplyAt(float progress);  // progress through the current loop, 0 to 1
  void Finish();
  void Invoke(const Callback& callback);

  const GameClock& clock_;
  std::unique_ptr<detail::TweenTrack> track_;
  float duration_;
  float delay_ = 0;
  double delayLeft_ = 0;
  double position_ = 0;  // seconds into the current loop
  int loops_ = 1;
  int completedLoops_ = 0;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = kDefaultEase;
  EaseCurve curve_;
  std::string id_;
  const void* target_ = nullptr;
  std::array<std::weak_ptr<const Object>, 2> links_;
  std::array<const Object*, 2> linked_{};
  Callback onUpdate_, onStepComplete_, onComplete_;
  long heldFrame_;           // the frame it was made or restarted in, in which it does not advance
  unsigned generation_ = 0;  // counts restarts, so a callback that restarts it ends the step
  bool autoKill_ = true;
  bool ignoreTimeScale_ = false;
  bool playing_ = true;
  bool started_ = false;
  bool complete_ = false;
  bool killed_ = false;
};

// A reference to a tween that is safe to keep: it turns inactive once the tween is killed.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(Tween& tween) : tween_(tween.weak_from_this()) {}

  Tween* get() const;  // nullptr once killed
  bool IsActive() const { return get() != nullptr; }
  bool IsPlaying() const;
  void Play();
  void Pause();
  void Restart();
  void Complete();
  void Kill(bool complete = false);

 private:
  std::weak_ptr<Tween> tween_;
};

template <class V>
Tween& Tween::From(V value) {
  if (auto* track = dynamic_cast<detail::ValueTrack<V>*>(track_.get()))
    track->SetFrom(value);
  else
    detail::LogWrongStartType();
  return *this;
}

}  // namespace engine
