// Stroke capture on a generated level: the cost of one frame of the game scene while the finger
// moves, so that every frame adds a sample and tests it against the level's colliders, against a
// frame in which the finger is held still. Each iteration is one frame at the fixed 60 fps step;
// "frame_median_us" is the median over every timed frame. The finger runs along the level's own
// solution stroke and back; every 400 samples the stroke is released and a new one started
// (untimed; a won level is loaded again).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/bridge.h"
#include "game/core/game_controller.h"
#include "game/game_components.h"
#include "puzzle_scene.h"

namespace {

using engine::Vec2;
using game::GameController;

constexpr size_t kStrokeLength = 400;

class StrokeScene {
 public:
  explicit StrokeScene(int levelNumber) : level_(levelNumber) {
    engine::Log::ClearSinks();
    engine::Prefs::Install(engine::PreferenceStore::InMemory());
    world.Service<engine::Assets>().SetRoot(GAME_BENCH_ASSET_DIR);
    auto& registry = world.Service<engine::Templates>().registry();
    game::RegisterGameComponents(registry);

    controller = bench::BuildPuzzleScene(world, 1);
    Frame();

    std::ifstream file(std::filesystem::path(GAME_BENCH_ASSET_DIR) / "Levels" /
                       ("Level_" + std::to_string(levelNumber) + ".json"));
    const nlohmann::json level = nlohmann::json::parse(file);
    for (const auto& p : level.at("meta").at("solution"))
      path_.push_back({p.at(0).get<float>() + 360, p.at(1).get<float>() + 640});
    Load();
  }

  // The next point of the finger, along the solution and back.
  Vec2 NextPoint() {
    if (index_ + step_ >= path_.size()) step_ = -step_;
    index_ += step_;
    return path_[index_];
  }
  void Frame() { TimedFrame(); }
  // One frame, returning the seconds its update took (the input's frame change not counted).
  double TimedFrame() {
    const auto start = std::chrono::steady_clock::now();
    world.Frame(1 / 60.f);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    world.input().BeginFrame();
    return took.count();
  }
  // Ends the stroke and starts a new one where the finger is.
  void Restart() {
    world.input().MouseUp(path_[index_]);
    Frame();
    if (controller->currentState != GameController::State::Play) Load();
    Press();
  }
  bool strokeFull() const { return controller->pointsList.size() >= kStrokeLength; }

  engine::World world;
  GameController* controller = nullptr;

 private:
  void Load() {
    controller->LoadLevel(level_);
    Frame();
    index_ = 0;
    step_ = 1;
    Press();
  }
  void Press() {
    world.input().MouseDown(path_[index_]);
    Frame();
  }

  int level_;
  std::vector<Vec2> path_;
  size_t index_ = 0;
  size_t step_ = 1;
};

void Report(benchmark::State& state, std::vector<double>& seconds) {
  std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
  state.counters["frame_median_us"] = seconds[seconds.size() / 2] * 1e6;
}

void BM_StrokeCaptureMovingFinger(benchmark::State& state) {
  StrokeScene scene(static_cast<int>(state.range(0)));
  std::vector<double> seconds;
  size_t added = 0;
  for (auto _ : state) {
    scene.world.input().MouseMove(scene.NextPoint());
    const size_t before = scene.controller->pointsList.size();
    const double took = scene.TimedFrame();
    seconds.push_back(took);
    state.SetIterationTime(took);
    added += scene.controller->pointsList.size() - before;
    if (scene.strokeFull()) scene.Restart();
  }
  state.counters["samples_per_frame"] =
      benchmark::Counter(static_cast<double>(added) / static_cast<double>(state.iterations()));
  Report(state, seconds);
}

void BM_StrokeCaptureFingerHeldStill(benchmark::State& state) {
  StrokeScene scene(static_cast<int>(state.range(0)));
  for (int i = 0; i < 200; ++i) {  // a stroke of a realistic length under way
    scene.world.input().MouseMove(scene.NextPoint());
    scene.Frame();
  }
  std::vector<double> seconds;
  for (auto _ : state) {
    const double took = scene.TimedFrame();
    seconds.push_back(took);
    state.SetIterationTime(took);
  }
  Report(state, seconds);
}

BENCHMARK(BM_StrokeCaptureMovingFinger)->Arg(1)->Arg(70)->Arg(140)->UseManualTime();
BENCHMARK(BM_StrokeCaptureFingerHeldStill)->Arg(1)->Arg(70)->Arg(140)->UseManualTime();

}  // namespace
