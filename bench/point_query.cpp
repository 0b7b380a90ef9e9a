// The 2D point query: mixed collider shapes spread over a level-sized area, and a level-like
// scene (a drawing band with its checkpoints and markers under a UI-scaled parent).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics2d.h"

using namespace engine;

namespace {

constexpr int kQueryPoints = 4096;

struct Scene {
  World world;
  std::vector<Vec2> queries;
  std::vector<GameObject*> objects;
};

// n colliders of every shape, each 0.1 to 1 unit across, placed at random in a square of side
// `side` centred on the origin, turned and scaled at random; a third of them under moved parents.
std::unique_ptr<Scene> MakeScene(int n, float side) {
  auto scene = std::make_unique<Scene>();
  World& world = scene->world;
  std::mt19937 rng(42);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  };
  float half = side / 2;
  std::vector<GameObject*> parents;
  for (int i = 0; i < 8; ++i) {
    GameObject* p = world.CreateObject("group");
    p->transform().SetLocalPosition({uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f), 0});
    p->transform().SetLocalEulerAngles({0, 0, uniform(-10, 10)});
    parents.push_back(p);
  }
  const std::vector<Vec2> u = {{0, 0},       {0.3f, 0},    {0.3f, 0.3f}, {0.2f, 0.3f},
                               {0.2f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.3f}, {0, 0.3f}};
  for (int i = 0; i < n; ++i) {
    Transform* parent = i % 3 == 0 ? &parents[i % parents.size()]->transform() : nullptr;
    GameObject* o = world.CreateObject("collider", parent);
    o->transform().SetLocalPosition({uniform(-half, half), uniform(-half, half), 0});
    o->transform().SetLocalEulerAngles({0, 0, uniform(0, 360)});
    float s = uniform(0.7f, 1.4f);
    o->transform().SetLocalScale({s, s * uniform(0.8f, 1.25f), 1});
    switch (i % 5) {
      case 0:
        o->AddComponent<CircleCollider2D>()->SetRadius(uniform(0.05f, 0.3f));
        break;
      case 1:
        o->AddComponent<BoxCollider2D>()->SetSize({uniform(0.1f, 0.6f), uniform(0.1f, 0.6f)});
        break;
      case 2:
        o->AddComponent<CapsuleCollider2D>()->SetSize({uniform(0.1f, 0.3f), uniform(0.2f, 0.8f)});
        break;
      case 3:
        o->AddComponent<PolygonCollider2D>()->SetPaths({u});
        break;
      default: {
        auto* band = o->AddComponent<PolylineCollider2D>();
        std::vector<Vec2> points;
        Vec2 at{0, 0};
        for (int k = 0; k < 6; ++k) {
          points.push_back(at);
          at = at + Vec2{uniform(0.05f, 0.2f), uniform(-0.1f, 0.1f)};
        }
        band->SetPoints(std::move(points));
        band->SetWidth(uniform(0.05f, 0.15f));
      }
    }
    scene->objects.push_back(o);
  }
  for (int i = 0; i < kQueryPoints; ++i)
    scene->queries.push_back({uniform(-half, half), uniform(-half, half)});
  world.Service<Physics2D>().OverlapPointAll({0, 0});  // the first query fits every collider
  return scene;
}

void RunQueries(benchmark::State& state, Scene& scene) {
  Physics2D& physics = scene.world.Service<Physics2D>();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    auto found = physics.OverlapPointAll(scene.queries[i++ % kQueryPoints]);
    hits += found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["hits/query"] = benchmark::Counter(static_cast<double>(hits) / state.iterations());
}

// A 10 x 10 level area with more and more colliders: the density and so the hits grow too.
void BM_PointQuery_LevelArea(benchmark::State& state) {
  auto scene = MakeScene(static_cast<int>(state.range(0)), 10);
  RunQueries(state, *scene);
}
BENCHMARK(BM_PointQuery_LevelArea)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same density as 1,000 colliders on 10 x 10 at every count: the broad phase's own growth.
void BM_PointQuery_SameDensity(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  auto scene = MakeScene(n, 10 * std::sqrt(n / 1000.0f));
  RunQueries(state, *scene);
}
BENCHMARK(BM_PointQuery_SameDensity)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One collider moves before every query: the lazy refit of the moved one.
void BM_PointQuery_AfterOneMove(benchmark::State& state) {
  auto scene = MakeScene(static_cast<int>(state.range(0)), 10);
  Physics2D& physics = scene->world.Service<Physics2D>();
  size_t i = 0;
  for (auto _ : state) {
    GameObject* o = scene->objects[i % scene->objects.size()];
    Vec2 p = scene->queries[i++ % kQueryPoints];
    o->transform().SetLocalPosition({p.x, p.y, 0});
    auto found = physics.OverlapPointAll(p);
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_PointQuery_AfterOneMove)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true);

// A level as the stroke meets it: a canvas scaled to world units (10 / 1280 per reference
// pixel), a winding drawing band of 120 points 60 px wide, 4 checkpoints and 8 markers.
void BM_PointQuery_Level(benchmark::State& state) {
  Scene scene;
  World& world = scene.world;
  GameObject* canvas = world.CreateObject("canvas");
  canvas->transform().SetLocalScale({10 / 1280.f, 10 / 1280.f, 1});
  GameObject* level = world.CreateObject("level", &canvas->transform());
  auto* band = level->AddComponent<PolylineCollider2D>();
  std::vector<Vec2> path;
  for (int k = 0; k < 120; ++k) {
    float t = k / 119.f;
    path.push_back({-300 + 600 * t, 250 * std::sin(t * 4 * kPi)});
  }
  band->SetPoints(path);
  band->SetWidth(60);
  for (int k = 0; k < 12; ++k) {
    GameObject* marker = world.CreateObject(k < 4 ? "checkpoint" : "marker", &level->transform());
    marker->tag = k < 4 ? "LevelHint" : "HintDot";
    Vec2 at = path[k * 10 + 5];
    marker->transform().SetLocalPosition({at.x, at.y, 0});
    marker->AddComponent<CircleCollider2D>()->SetRadius(k < 4 ? 30 : 15);
  }
  std::mt19937 rng(7);
  for (int i = 0; i < kQueryPoints; ++i) {
    // Along the band, as a careful stroke would be.
    Vec2 at = path[rng() % path.size()];
    scene.queries.push_back(Vec2{at.x + float(rng() % 60) - 30, at.y + float(rng() % 60) - 30} *
                            (10 / 1280.f));
  }
  RunQueries(state, scene);
}
BENCHMARK(BM_PointQuery_Level)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
