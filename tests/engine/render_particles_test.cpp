// ParticleSystem: emission counts with the fixed step, bursts, cycles, lifetime, stop and clear,
// the seeded generator and the motion.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/particle_system.h"

using namespace engine;

namespace {

// Runs particle systems inside a World and compares particle counts, positions and velocities with
// values worked out by hand. Make hands a test a system that is stopped and empty, the test sets
// what it needs and calls Play, and Run moves the whole world on. Particles come from rateOverTime
// as frames pass, from bursts, or from Emit at once, so after Emit they can be read before a frame
// has run.
constexpr float kStep = 1 / 60.f;

class ParticlesTest : public ::testing::Test {
 protected:
  ParticleSystem* Make(GameObject* parent = nullptr) {
    GameObject* o = world.CreateObject("fx", parent ? &parent->transform() : nullptr);
    auto* p = o->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    // AddComponent has already started the system, as playOnAwake is on by default, so clearing
    // the flag alone would leave it running. This stops it and drops its particles, without
    // touching children.
    p->Stop(false, true);
    p->startLifetime = 10;
    return p;
  }
  void Run(float seconds) {
    // Rounded, not cut: a quotient a hair below 15 for 0.25 s would otherwise lose a frame.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i)
      world.Frame(kStep);
  }
  World world;
};

TEST_F(ParticlesTest, EmitsAtItsRateWithTheFixedStep) {
  struct Case {
    float rate, seconds;
    int expected;
  };
  // At 7 per second a frame is due 0.117 particles, so fractions must carry over between frames to
  // reach 14 after 120 of them.
  const Case cases[] = {{10, 1, 10}, {10, 0.5f, 5},    {60, 1, 60},
                        {7, 2, 14},  {100, 0.25f, 25}, {0, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << "/s for " << c.seconds << " s");
    ParticleSystem* p = Make();
    p->rateOverTime = c.rate;
    p->Play();
    Run(c.seconds);
    EXPECT_EQ(p->particleCount(), c.expected);
    world.Destroy(&p->gameObject());
    world.EndFrame();
  }
}

TEST_F(ParticlesTest, BurstsFireOncePerCycleAndStopAtTheEndWithoutLoop) {
  ParticleSystem* p = Make();
  p->rateOverTime = 0;
  p->duration = 1;
  p->bursts = {{0.5f, 20}, {0, 30}};
  p->loop = true;
  p->Play();
  // This extra frame puts the later checks just past the burst times: 31 frames are 0.517 s and 61
  // are 1.017 s.
  world.Frame(kStep);
  EXPECT_EQ(p->particleCount(), 30);
  Run(0.5f);
  EXPECT_EQ(p->particleCount(), 50);
  Run(0.5f);  // the next cycle starts with its burst at 0
  EXPECT_EQ(p->particleCount(), 80);

  ParticleSystem* once = Make();
  once->rateOverTime = 10;
  once->duration = 1;
  once->loop = false;
  once->startLifetime = 0.5f;
  once->bursts = {{0, 5}};
  once->Play();
  // Emission ends at 1 s, but a particle born just before that lives until almost 1.5 s, so some
  // remain at 1.2 s and none at 1.7 s.
  Run(1.2f);
  EXPECT_FALSE(once->isEmitting());
  EXPECT_TRUE(once->isPlaying());  // the last particles still live
  Run(0.5f);
  EXPECT_EQ(once->particleCount(), 0);
  EXPECT_FALSE(once->isPlaying());
}

TEST_F(ParticlesTest, ParticlesDieAtTheEndOfTheirLifetimeAndRespectTheMaximum) {
  ParticleSystem* p = Make();
  p->rateOverTime = 0;
  p->startLifetime = 0.5f;
  p->Play();
  p->Emit(10);
  Run(0.45f);
  EXPECT_EQ(p->particleCount(), 10);
  Run(0.1f);
  EXPECT_EQ(p->particleCount(), 0);

  p->maxParticles = 3;
  p->Emit(10);
  EXPECT_EQ(p->particleCount(), 3);
}

TEST_F(ParticlesTest, StopLetsParticlesPlayOutClearRemovesThemAndChildrenFollow) {
  ParticleSystem* parent = Make();
  ParticleSystem* child = Make(&parent->gameObject());
  for (auto* p : {parent, child}) {
    p->rateOverTime = 10;
    p->startLifetime = 1;
  }
  parent->Play();  // children included
  Run(0.5f);
  EXPECT_EQ(parent->particleCount(), 5);
  EXPECT_EQ(child->particleCount(), 5);
  parent->Stop();
  // At 0.8 s even the oldest particle is younger than its 1 s; at 1.6 s those born last, near 0.5
  // s, are gone too.
  Run(0.3f);
  EXPECT_EQ(child->particleCount(), 5);  // no new ones, the old ones live on
  EXPECT_TRUE(child->isPlaying());
  Run(0.8f);
  EXPECT_EQ(child->particleCount(), 0);
  EXPECT_FALSE(child->isPlaying());

  parent->Play(false);
  Run(0.5f);
  EXPECT_EQ(parent->particleCount(), 5);
  EXPECT_EQ(child->particleCount(), 0);
  parent->Clear(false);
  EXPECT_EQ(parent->particleCount(), 0);
  EXPECT_TRUE(parent->isEmitting());
  parent->Stop(true, true);
  EXPECT_FALSE(parent->isPlaying());
}

TEST_F(ParticlesTest, TheSeededGeneratorRepeatsAndShapesAimTheParticles) {
  // Each call builds a fresh system and runs no frame, so the lists compare just the places drawn
  // at emission.
  auto positions = [&](uint32_t seed) {
    ParticleSystem* p = Make();
    p->randomSeed = seed;
    p->shape = ParticleShape::Circle;
    p->radius = 2;
    p->startSpeed = {1, 3};
    p->Play();
    p->Emit(20);
    std::vector<Vec2> out;
    for (auto& q : p->particles()) out.push_back(q.position);
    return out;
  };
  EXPECT_EQ(positions(7), positions(7));
  EXPECT_NE(positions(7), positions(8));

  // A cone of 25 degrees sends everything upwards within that angle; a point everywhere.
  ParticleSystem* cone = Make();
  cone->shape = ParticleShape::Cone;
  cone->angle = 25;
  cone->radius = 0;
  cone->startSpeed = 2;
  cone->Play();
  cone->Emit(200);
  for (auto& q : cone->particles()) {
    // With x before y, atan2 measures from straight up, and abs folds left onto right. A particle
    // flying downwards would give more than 90 degrees.
    float degrees = std::atan2(std::abs(q.velocity.x), q.velocity.y) / kDegToRad;
    EXPECT_LE(degrees, 25.001f);
    EXPECT_NEAR(q.velocity.Length(), 2, 1e-4f);
  }
  ParticleSystem* point = Make();
  point->shape = ParticleShape::Point;
  point->Play();
  point->Emit(200);
  int downwards = 0;
  for (auto& q : point->particles()) downwards += q.velocity.y < 0;
  EXPECT_GT(downwards, 50);
  EXPECT_LT(downwards, 150);
}

TEST_F(ParticlesTest, MovesWithGravityAndBlendsColourAndSizeOverLifetime) {
  ParticleSystem* p = Make();
  p->shape = ParticleShape::Cone;
  p->angle = 0;
  p->radius = 0;
  p->startSpeed = 10;
  p->gravityModifier = 1;
  p->startLifetime = 2;
  p->colorOverLifetimeStart = {1, 1, 1, 1};
  p->colorOverLifetimeEnd = {1, 1, 1, 0};
  p->sizeOverLifetimeStart = 1;
  p->sizeOverLifetimeEnd = 0;
  p->startSize = 4;
  p->Play();
  p->Emit(1);
  Run(1);
  const Particle& q = p->particles().at(0);
  // Up at 10/s against 9.81/s^2 for a second: about 10 - 9.81/2 high, nearly at rest.
  EXPECT_NEAR(q.position.y, 10 - 9.81f / 2, 0.1f);
  // Every step takes the same amount off the velocity, so the sum is exact but for rounding. The
  // height depends on whether a step moves with the old or the new velocity, a difference of up to
  // 9.81/120 = 0.08, hence the wider 0.1 above.
  EXPECT_NEAR(q.velocity.y, 10 - 9.81f, 1e-3f);
  // At an age of 1 s out of 2 both blends are halfway: alpha 0.5, and size 4 * 0.5 = 2.
  EXPECT_NEAR(p->ColorOf(q).a, 0.5f, 1e-3f);
  EXPECT_NEAR(p->SizeOf(q), 2, 1e-3f);

  // Scaled time: at time scale 0 nothing moves.
  world.clock().timeScale = 0;
  Vec2 before = q.position;
  Run(0.5f);
  EXPECT_EQ(p->particles().at(0).position, before);
}

TEST_F(ParticlesTest, PlayOnAwakeStartsAtCreationAndWorldSpaceKeepsTheEmissionPlace) {
  GameObject* o = world.CreateObject("fx");
  o->transform().SetLocalPosition({5, 0, 0});
  auto* p = o->AddComponent<ParticleSystem>();
  EXPECT_TRUE(p->isPlaying());
  p->rateOverTime = 0;
  p->simulationSpace = SimulationSpace::World;
  p->startSpeed = 0;
  p->radius = 0;
  p->Emit(1);
  // The object moves only after the emission, so a particle that followed it would be found at -5.
  o->transform().SetLocalPosition({-5, 0, 0});
  world.Frame(kStep);
  EXPECT_NEAR(p->particles().at(0).position.x, 5, 1e-4f);
}

}  // namespace
