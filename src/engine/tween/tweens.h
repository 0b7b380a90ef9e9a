#pragma once
// Tweens: the world's tween service. Every tween advances once per frame, after the components'
// updates and routines, by the frame's scaled step (or the unscaled one, SetIgnoreTimeScale), and
// its callbacks run there. A tween made or restarted during a frame first advances in the next
// frame, so its timing matches a routine's WaitSeconds started at the same moment.
//
//   auto& tweens = world.Service<Tweens>();
//   tweens.Fade(*image, 1, 0.1f).OnComplete([&] {
//     tweens.Rotate(pencil, {0, 0, 5}, 0.5f).SetLoops(-1, LoopType::Yoyo);
//   });
//   tweens.Kill(&pencil);  // every tween on the pencil's transform, without completing them
#include <algorithm>
#include <concepts>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"

namespace engine {

// Anything with an alpha to fade (images, texts, group alphas).
template <class T>
concept AlphaTarget = requires(T& t, float a) {
  { t.alpha() } -> std::convertible_to<float>;
  t.SetAlpha(a);
};

// Anything with a colour to tint.
template <class T>
concept ColorTarget = requires(T& t, Color c) {
  { t.color() } -> std::convertible_to<Color>;
  t.SetColor(c);
};

enum class RotateMode {
  Fast,           // the shortest way, at most 180 degrees per axis
  FastBeyond360,  // the angles as given, so 0 to 720 turns twice
};

class Tweens : public WorldService {
 public:
  explicit Tweens(World& world);

  // Transform tweens; the transform is the target, its object the link.
  Tween& Move(Transform& t, Vec3 to, float duration);       // world position
  Tween& LocalMove(Transform& t, Vec3 to, float duration);  // local position
  Tween& Scale(Transform& t, Vec3 to, float duration);      // local scale
  Tween& Scale(Transform& t, float to, float duration) {
    return Scale(t, Vec3{to, to, to}, duration);
  }
  Tween& Rotate(Transform& t, Vec3 toEuler, float duration, RotateMode mode = RotateMode::Fast);
  Tween& LocalRotate(Transform& t, Vec3 toEuler, float duration,
                     RotateMode mode = RotateMode::Fast);
  // The world position along a path from where the transform is through the waypoints, at
  // constant speed. resolution: straight pieces per segment of a curved path.
  Tween& Path(Transform& t, std::vector<Vec3> waypoints, float duration,
              PathType type = PathType::Linear, int resolution = 10);

  // Alpha (kept within [0, 1]) and colour of a component or any object with them.
  template <AlphaTarget T>
  Tween& Fade(T& target, float to, float duration) {
    return Link(target,
                To<float>([&target] { return static_cast<float>(target.alpha()); },
                          [&target](float a) { target.SetAlpha(std::clamp(a, 0.0f, 1.0f)); }, to,
                          duration));
  }
  template <ColorTarget T>
  Tween& Tint(T& target, Color to, float duration) {
    return Link(target, To<Color>([&target] { return static_cast<Color>(target.color()); },
                                  [&target](Color c) { target.SetColor(c); }, to, duration));
  }

  // A number from `from` to `to`, handed to onUpdate at every step. No target unless given one.
  Tween& Value(float from, float to, float duration, std::function<void(float)> onUpdate);
  // Any float, Vec2, Vec3 or Color reached through a getter and a setter.
  template <class V>
  Tween& To(std::function<V()> get, std::function<void(V)> set, V to, float duration) {
    return Add(std::make_unique<detail::ValueTrack<V>>(std::move(get), std::move(set), to),
               duration);
  }

  // By target: every tween on it. Returns how many were affected.
  int Kill(const void* target, bool complete = false);
  int Kill(const char*, bool = false) = delete;  // an id: use KillById
  int Complete(const void* target);
  bool IsTweening(const void* target) const;  // a tween on it is playing (waiting counts)

  // By id, optionally only those on one target.
  int KillById(std::string_view id, bool complete = false);
  int RestartById(std::string_view id);
  int RestartById(const void* target, std::string_view id);
  int PlayById(std::string_view id);
  int PauseById(std::string_view id);

  size_t count() const;  // tweens not killed

 private:
  Tween& Add(std::unique_ptr<detail::TweenTrack> track, float duration);
  template <class T>
  Tween& Link(T& target, Tween& tween) {
    tween.SetTarget(&target);
    if constexpr (std::is_base_of_v<Object, T>) tween.SetLink(target);
    return tween;
  }
  Tween& OnTransform(Transform& t, Tween& tween);
  template <class Action>
  int ForEach(const void* target, std::string_view id, bool byId, Action action);
  void Step();

  World& world_;
  std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace engine
