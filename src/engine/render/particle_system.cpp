/*
 * Simulates a particle emitter. Update passes the frame step to Simulate, which ages, moves and
 * drops live particles, then walks through the emission cycle and creates new ones through
 * EmitOne. emitting_ allows new particles, while playing_ keeps the simulation running until the
 * last one has expired. cycleTime_, emittedThisCycle_ and nextBurst_ describe one cycle and must
 * be reset together, as Play and the loop in Simulate do.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_context.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
// 0.7f is stored slightly below 0.7, so at rate 10 floor alone would count 6 particles due; this
// slack makes it 7.
constexpr double kCountTolerance = 1e-6;  // fixed steps summed in floating point

Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

void ParticleSystem::Awake() {
  // Seeds even without playOnAwake, so an Emit before the first Play is repeatable too.
  rng_.seed(randomSeed);
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnEnable() {
  RenderContext::Add(world().Service<RenderContext>().particleSystems, this);
}

void ParticleSystem::OnDisable() {
  RenderContext::Remove(world().Service<RenderContext>().particleSystems, this);
}

void ParticleSystem::ForEachInTree(bool withChildren, void (*step)(ParticleSystem&)) {
  if (!withChildren) {
    step(*this);
    return;
  }
  for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) step(*p);
}

void ParticleSystem::Play(bool withChildren) {
  ForEachInTree(withChildren, [](ParticleSystem& p) {
    if (p.playing_ && p.emitting_) return;
    // Resuming while old particles are still alive continues the random sequence; only a start
    // from stopped repeats it.
    if (!p.playing_) p.rng_.seed(p.randomSeed);
    p.playing_ = true;
    p.emitting_ = true;
    p.cycleTime_ = 0;
    p.emittedThisCycle_ = 0;
    p.nextBurst_ = 0;
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForEachInTree(withChildren, [](ParticleSystem& p) {
    p.emitting_ = false;
    // With live particles playing_ stays true, or Simulate would return early and freeze them.
    if (p.particles_.empty()) p.playing_ = false;
  });
  // Must follow the step above: Clear ends playing_ only where emitting_ is already false.
  if (clear) Clear(withChildren);
}

void ParticleSystem::Clear(bool withChildren) {
  ForEachInTree(withChildren, [](ParticleSystem& p) {
    p.particles_.clear();
    if (!p.emitting_) p.playing_ = false;
  });
}

float ParticleSystem::Random(FloatRange r) {
  // A fixed range draws no random number, so widening one range shifts the later values from the
  // same seed. The min and max below accept reversed bounds.
  if (r.min == r.max) return r.min;
  return std::uniform_real_distribution<float>(std::min(r.min, r.max),
                                               std::max(r.min, r.max))(rng_);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // Simulate counts particles skipped at the limit as emitted, so they are not made up later.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  Vec2 direction{0, 1};
  switch (shape) {
    case ParticleShape::Point: {
      float a = Random({0, 2 * kPi});
      direction = {std::cos(a), std::sin(a)};
      break;
    }
    case ParticleShape::Circle: {
      float a = Random({0, 2 * kPi});
      direction = {std::cos(a), std::sin(a)};
      // The square root spreads particles evenly by area: the inner half of the radius holds a
      // quarter of the disc, and sqrt(0.25) is 0.5.
      p.position = direction * (radius * std::sqrt(Random({0, 1})));
      break;
    }
    case ParticleShape::Cone: {
      float a = Random({-angle, angle}) * kDegToRad;
      direction = {-std::sin(a), std::cos(a)};
      p.position = {Random({-radius, radius}), 0};
      break;
    }
  }
  p.velocity = direction * Random(startSpeed);
  p.size = Random(startSize);
  p.rotation = Random(startRotation);
  // The lower bound keeps age / lifetime in ColorOf and SizeOf from dividing by zero.
  p.lifetime = std::max(Random(startLifetime), 1e-4f);
  float t = Random({0, 1});
  p.color = Lerp(startColor.min, startColor.max, t);
  // World placement is fixed once, at emission. Size takes the geometric mean of the scales: 2 by
  // 8 gives 4.
  if (simulationSpace == SimulationSpace::World) {
    const Affine2& m = transform().localToWorld();
    p.position = m.Apply(p.position);
    p.velocity = m.ApplyVector(p.velocity);
    Vec2 s = transform().lossyScale();
    p.size *= std::sqrt(std::abs(s.x * s.y));
  }
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (!playing_ || dt <= 0) return;
  // Age and move the live particles first, so that new ones start this frame at age 0.
  Vec2 gravity{0, -kGravity * gravityModifier};
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity = p.velocity + gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  // Splits a step at cycle ends: with duration 5, cycleTime_ 4.9 and dt 0.3, it emits up to 5,
  // then spends the remaining 0.2 in the next cycle.
  while (emitting_ && dt > 0) {
    double end = cycleTime_ + dt;
    bool cycleEnds = duration > 0 && end >= duration;
    double until = cycleEnds ? duration : end;
    // Bursts whose time falls in (cycleTime_, until], and at 0 on the first step of a cycle.
    std::vector<ParticleBurst> sorted = bursts;
    // nextBurst_ indexes this sorted copy, not bursts, whose own order stays as set.
    std::stable_sort(
        sorted.begin(), sorted.end(),
        [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    while (nextBurst_ < sorted.size() && sorted[nextBurst_].time <= until + kCountTolerance) {
      Emit(sorted[nextBurst_].count);
      ++nextBurst_;
    }
    // Counts from the start of the cycle so that fractions are not lost: at rate 10, 0.25 s makes
    // 2 due and 0.3 s makes 3, so one more is emitted.
    long due = static_cast<long>(std::floor(until * rateOverTime + kCountTolerance));
    if (due > emittedThisCycle_) {
      Emit(static_cast<int>(due - emittedThisCycle_));
      emittedThisCycle_ = due;
    }
    if (!cycleEnds) {
      cycleTime_ = end;
      break;
    }
    dt = static_cast<float>(end - duration);
    if (!loop) {
      cycleTime_ = duration;
      emitting_ = false;
      break;
    }
    cycleTime_ = 0;
    emittedThisCycle_ = 0;
    nextBurst_ = 0;
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

const std::string& ParticleSystem::spriteFile() {
  return lookup_.Resolve(world(), sprite, gameObject().name);
}

void ParticleSystem::Update() {
  Simulate(world().clock().deltaTime);
  if (playing_) world().KeepAwake();
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return Mul(p.color, Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, t));
}

float ParticleSystem::SizeOf(const Particle& p) const {
  float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return p.size * (sizeOverLifetimeStart + (sizeOverLifetimeEnd - sizeOverLifetimeStart) * t);
}

}  // namespace engine
