#pragma once
// ParticleSystem: particles emitted at a rate and in bursts from a point, a circle or a cone,
// moved by their speed and gravity, coloured and sized over their lifetime, simulated with the
// scaled frame step and a seeded random generator, drawn as tinted sprites (or round dots).
//
// Positions, speeds, sizes and gravity are in the object's local units (reference pixels under
// a canvas). In Local simulation space the particles move with the object; in World space they
// keep the world placement they were emitted at.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/picture_lookup.h"

namespace engine {

struct FloatRange {
  float min = 0, max = 0;
  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

struct ColorRange {
  Color min = Color::White(), max = Color::White();
};

struct ParticleBurst {
  float time = 0;  // seconds into each cycle of `duration`
  int count = 0;
};

enum class ParticleShape { Point, Circle, Cone };
enum class SimulationSpace { Local, World };

struct Particle {
  Vec2 position;  // in the simulation space
  Vec2 velocity;
  float rotation = 0;  // degrees
  float size = 1;      // start size
  float age = 0, lifetime = 1;
  Color color;  // start colour
};

class ParticleSystem : public Component {
 public:
  // Main.
  float duration = 5;  // one emission cycle, seconds
  bool loop = true;
  bool playOnAwake = true;
  FloatRange startLifetime{5};
  FloatRange startSpeed{5};
  FloatRange startSize{1};
  FloatRange startRotation{0};  // degrees
  ColorRange startColor;
  float gravityModifier = 0;  // times 9.81 units/s^2 along -y
  int maxParticles = 1000;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  uint32_t randomSeed = 0;  // the generator restarts from it at every Play from stopped

  // Emission.
  float rateOverTime = 10;  // particles per second
  std::vector<ParticleBurst> bursts;

  // Shape: Point emits in every direction from the origin; Circle from inside `radius`,
  // outwards; Cone from a base `radius` wide, within `angle` degrees of the object's up.
  ParticleShape shape = ParticleShape::Cone;
  float radius = 1;
  float angle = 25;

  // Over lifetime: multipliers blended from start to end.
  Color colorOverLifetimeStart = Color::White();
  Color colorOverLifetimeEnd = Color::White();
  float sizeOverLifetimeStart = 1;
  float sizeOverLifetimeEnd = 1;

  // Drawing.
  std::string sprite;  // resource path of the particle picture; empty: a round dot
  int sortingOrder = 0;

  void Play(bool withChildren = true);
  // Stops emitting; live particles play out unless `clear`.
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  void Emit(int count);
  // Advances the simulation by `dt` seconds (Update does this with the scaled frame step).
  void Simulate(float dt);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Seconds since the current cycle began.
  float time() const { return static_cast<float>(cycleTime_); }

  // The picture file of `sprite` ("" when there is none).
  const std::string& spriteFile();

  // The current colour and size of a particle.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void EmitOne();
  float Random(FloatRange r);
  void ForEachInTree(bool withChildren, void (*step)(ParticleSystem&));

  PictureLookup lookup_;
  std::vector<Particle> particles_;
  std::mt19937 rng_;
  double cycleTime_ = 0;
  long emittedThisCycle_ = 0;  // by the rate
  size_t nextBurst_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
};

}  // namespace engine
