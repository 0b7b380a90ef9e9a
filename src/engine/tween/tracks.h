#pragma once
// What a tween changes: a value read through a getter and written through a setter, a rotation
// that may take the shortest way, or a position along a path.
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/tween/path.h"

namespace engine {

class Transform;

namespace detail {

// Reads the start value once, then writes the value at an eased share of the change.
class TweenTrack {
 public:
  virtual ~TweenTrack() = default;
  virtual void Begin() = 0;
  virtual void Apply(float eased) = 0;  // 0 the start, 1 the end; eases may overshoot
};

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return Vec3::Lerp(a, b, t); }
inline Color Lerp(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

void LogWrongStartType();

template <class V>
class ValueTrack : public TweenTrack {
 public:
  using Getter = std::function<V()>;
  using Setter = std::function<void(V)>;
  ValueTrack(Getter get, Setter set, V to) : get_(std::move(get)), set_(std::move(set)), to_(to) {}

  void SetFrom(V from) {
    from_ = from;
    hasFrom_ = true;
  }
  void Begin() override {
    if (!hasFrom_ && get_) from_ = get_();
  }
  void Apply(float eased) override {
    if (set_) set_(Lerp(from_, to_, eased));
  }

 protected:
  Getter get_;
  Setter set_;
  V from_{};
  V to_;
  bool hasFrom_ = false;
};

// Euler angles in degrees; the shortest way turns each axis by at most 180 degrees.
class RotationTrack : public ValueTrack<Vec3> {
 public:
  RotationTrack(Getter get, Setter set, Vec3 to, bool shortest)
      : ValueTrack(std::move(get), std::move(set), to), shortest_(shortest) {}
  void Begin() override;
  void Apply(float eased) override;

 private:
  bool shortest_;
  Vec3 change_;
};

// The world position of a transform along a path that starts where the transform is.
class PathTrack : public TweenTrack {
 public:
  PathTrack(Transform& transform, std::vector<Vec3> waypoints, PathType type, int resolution)
      : transform_(transform),
        waypoints_(std::move(waypoints)),
        type_(type),
        resolution_(resolution) {}
  void Begin() override;
  void Apply(float eased) override;

 private:
  Transform& transform_;
  std::vector<Vec3> waypoints_;
  PathType type_;
  int resolution_;
  TweenPath path_;
};

}  // namespace detail
}  // namespace engine
