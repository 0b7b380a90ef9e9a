// One World frame of a busy scene: 2,000 objects (a tenth of them roots, the rest nested up to
// three deep) each with a component doing a little work in Update, 200 endless tweens of
// position, scale, rotation and alpha, and 100 routines waiting frames or seconds.
// The parts are also measured alone, to show where a frame's time goes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/tween/tweens.h"

using namespace engine;

namespace {

constexpr float kStep = 1 / 60.f;

// Trivial per-frame work: integrates a phase from the frame's time step.
class Ticker : public Component {
 public:
  float phase = 0;
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a; }

 protected:
  void Update() override {
    phase += world().clock().deltaTime;
    if (phase > 1) phase -= 1;
  }

 private:
  float alpha_ = 1;
};

Routine EveryFrame(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame{};
  }
}

Routine EverySoOften(int* counter, float seconds) {
  for (;;) {
    ++*counter;
    co_await WaitSeconds{seconds};
  }
}

struct Scene {
  World world;
  std::vector<Ticker*> tickers;
  int routineSteps = 0;
};

std::unique_ptr<Scene> MakeScene(int objects, int tweens, int routines) {
  auto scene = std::make_unique<Scene>();
  World& world = scene->world;
  // Groups of ten: a root, three children, and two grandchildren under each child.
  GameObject* root = nullptr;
  GameObject* child = nullptr;
  for (int i = 0; i < objects; ++i) {
    GameObject* o;
    if (i % 10 == 0)
      o = root = world.CreateObject("root");
    else if (i % 10 % 3 == 1)
      o = child = world.CreateObject("child", &root->transform());
    else
      o = world.CreateObject("grandchild", &child->transform());
    o->transform().SetLocalPosition({0.01f * (i % 97), 0.01f * (i % 89), 0});
    scene->tickers.push_back(o->AddComponent<Ticker>());
  }
  auto& tw = world.Service<Tweens>();
  for (int i = 0; i < tweens; ++i) {
    Ticker* target = scene->tickers[(i * 7) % scene->tickers.size()];
    Transform& t = target->transform();
    Tween* tween = nullptr;
    switch (i % 4) {
      case 0:
        tween = &tw.LocalMove(t, {1, 1, 0}, 0.5f + 0.01f * (i % 10));
        break;
      case 1:
        tween = &tw.Scale(t, 1.5f, 0.3f + 0.01f * (i % 10));
        break;
      case 2:
        tween = &tw.LocalRotate(t, {0, 0, 5}, 0.5f);
        break;
      default:
        tween = &tw.Fade(*target, 0, 0.7f);
        break;
    }
    tween->SetLoops(-1, i % 2 ? LoopType::Yoyo : LoopType::Restart).SetEase(Ease::InOutSine);
  }
  for (int i = 0; i < routines; ++i) {
    Ticker* host = scene->tickers[(i * 13) % scene->tickers.size()];
    if (i % 2)
      host->StartRoutine(EveryFrame(&scene->routineSteps));
    else
      host->StartRoutine(EverySoOften(&scene->routineSteps, 0.05f * (1 + i % 5)));
  }
  world.Frame(kStep);  // past the start steps
  return scene;
}

void RunFrames(benchmark::State& state, int objects, int tweens, int routines) {
  auto scene = MakeScene(objects, tweens, routines);
  for (auto _ : state) scene->world.Frame(kStep);
  benchmark::DoNotOptimize(scene->tickers.front()->phase);
  if (scene->world.objectCount() != static_cast<size_t>(objects) ||
      scene->world.routineCount() != static_cast<size_t>(routines) ||
      scene->world.Service<Tweens>().count() != static_cast<size_t>(tweens))
    state.SkipWithError("the scene lost objects, routines or tweens while running");
}

void BM_RuntimeFrame(benchmark::State& state) { RunFrames(state, 2000, 200, 100); }
void BM_ComponentsOnly(benchmark::State& state) { RunFrames(state, 2000, 0, 0); }
void BM_TweensOnly(benchmark::State& state) { RunFrames(state, 200, 200, 0); }
void BM_RoutinesOnly(benchmark::State& state) { RunFrames(state, 100, 0, 100); }

// Medians over repeated runs; the goal for the whole frame is at most 0.5 ms.
BENCHMARK(BM_RuntimeFrame)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(BM_ComponentsOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_TweensOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_RoutinesOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace
