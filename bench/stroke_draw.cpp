// Drawing a stroke that grows by a point a frame, on the offscreen software renderer at
// 720 x 1280: the frame's drawing and presenting with a stroke of 10 to 4,000 points (a minute of
// scribbling at a point a frame), each iteration one frame that adds a point.
//
// BM_StrokeFrame: the renderer as the game draws it (a long line from its raster).
// BM_StrokeDrawnWhole: the same line's triangles all drawn every frame, as a long line was drawn
// before: its cost grows with the points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "backends/sdl/sdl_system.h"
#include "backends/sdl/software/software_render_device.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_mesh.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;
// Iterations after which the stroke is cut back to its length (untimed, drawn anew).
constexpr int kGrowth = 120;

// The n-th point of a scribble over the board, about 6 pixels (more than the game's 0.03 world
// units) from the one before: 128 pixels a world unit.
engine::Vec3 ScribblePoint(int n) {
  float u = float(n) * 0.0125f;
  return {1.8f * std::sin(3 * u), -0.5f + 2.0f * std::sin(4 * u + 0.5f), 80};
}

class StrokeScene {
 public:
  StrokeScene() : device_(backends::sdl::SoftwareRenderDevice::CreateOffscreen(kWidth, kHeight)) {
    engine::Log::ClearSinks();
    world_.screen() = {kWidth, kHeight, 96};
    world_.Service<engine::RenderContext>().device = device_.get();
    auto* cam = world_.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetLocalPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>()->backgroundColor = {1, 0.973f, 0.925f, 1};
    line_ = world_.CreateObject("Line")->AddComponent<engine::LineRenderer>();
    line_->width = 0.11f;  // the game's stroke
    line_->color = {0.184f, 0.165f, 0.239f, 1};
  }
  ~StrokeScene() { world_.Service<engine::RenderContext>().device = nullptr; }

  void CutTo(int points) {
    line_->SetPositionCount(0);
    for (int i = 0; i < points; ++i) Add();
  }
  void Add() {
    int n = line_->positionCount();
    line_->SetPositionCount(n + 1);
    line_->SetPosition(n, ScribblePoint(n));
  }
  void Frame() {
    engine::Renderer::Render(world_, *device_);
    device_->Present();
  }
  // The frame with every triangle of the line drawn: the camera's clear, then the whole mesh.
  void FrameDrawnWhole() {
    device_->SetTarget({});
    device_->Clear(1, 0.973f, 0.925f, 1);
    points_.clear();
    for (const engine::Vec3& p : line_->positions())
      points_.push_back({p.x * 128 + kWidth / 2.f, kHeight / 2.f - p.y * 128});
    mesh_.Clear();
    engine::AppendPolyline(points_, 0.11f * 128 - 1, 1, line_->color, mesh_);
    device_->DrawTriangles({}, mesh_.vertices, mesh_.indices);
    device_->Present();
  }
  bool ok() const { return device_ != nullptr; }

 private:
  std::unique_ptr<backends::sdl::SdlRenderDevice> device_;
  engine::World world_;
  engine::LineRenderer* line_ = nullptr;
  std::vector<engine::Vec2> points_;
  engine::TriangleMesh mesh_;
};

template <bool kWhole>
void StrokeFrames(benchmark::State& state) {
  backends::sdl::SdlSystem sdl(backends::sdl::VideoMode::Offscreen);
  StrokeScene scene;
  if (!sdl.ok() || !scene.ok()) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  const int points = static_cast<int>(state.range(0));
  int grown = kGrowth;
  for (auto _ : state) {
    if (grown == kGrowth) {
      state.PauseTiming();
      scene.CutTo(points);
      scene.Frame();
      grown = 0;
      state.ResumeTiming();
    }
    scene.Add();
    kWhole ? scene.FrameDrawnWhole() : scene.Frame();
    ++grown;
  }
  state.counters["points"] = points;
}

void BM_StrokeFrame(benchmark::State& state) { StrokeFrames<false>(state); }
void BM_StrokeDrawnWhole(benchmark::State& state) { StrokeFrames<true>(state); }

// Strokes of 10 points to a minute of scribbling.
void StrokeLengths(benchmark::internal::Benchmark* b) {
  b->Arg(10)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
}
BENCHMARK(BM_StrokeFrame)->Apply(StrokeLengths);
BENCHMARK(BM_StrokeDrawnWhole)->Apply(StrokeLengths);

}  // namespace
