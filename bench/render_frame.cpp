// Drawing one 720 x 1280 frame on the offscreen software renderer: a full-screen picture, 30 UI
// pictures, 10 texts and a 300-point stroke, through the engine's renderer. The counters show
// that after the first frame no picture is rasterised and no text drawn again; the last
// benchmark shows what one full-screen SVG rasterisation would cost instead.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "backends/sdl/sdl_render_device.h"
#include "backends/sdl/sdl_system.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

constexpr const char* kPicture = "ui/title_background";

struct Scene {
  backends::sdl::SdlSystem sdl{backends::sdl::VideoMode::Offscreen};
  std::unique_ptr<backends::sdl::SdlRenderDevice> device =
      backends::sdl::SdlRenderDevice::CreateOffscreen(720, 1280);
  engine::World world;

  Scene() {
    world.screen().width = 720;
    world.screen().height = 1280;
    world.Service<engine::Assets>().SetRoot(GAME_BENCH_ASSET_DIR);
    world.Service<engine::RenderContext>().device = device.get();

    auto* cam = world.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetLocalPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>();

    auto* canvas = world.CreateObject("Canvas");
    engine::RectTransform::Of(*canvas);
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    auto& root = canvas->transform();

    auto* background = world.CreateObject("Background", &root);
    engine::RectTransform::Of(*background).Stretch();
    background->AddComponent<engine::Image>()->sprite = kPicture;

    // A grid of 30 pictures in three sizes, like a level list.
    for (int i = 0; i < 30; ++i) {
      auto* o = world.CreateObject("Cell" + std::to_string(i), &root);
      auto& rect = engine::RectTransform::Of(*o);
      float size = 90.0f + 15.0f * float(i % 3);
      rect.SetSizeDelta({size, size});
      rect.SetAnchoredPosition({-250.0f + 100.0f * float(i % 6), -400.0f + 160.0f * float(i / 6)});
      auto* image = o->AddComponent<engine::Image>();
      image->sprite = kPicture;
      image->preserveAspect = true;
    }
    for (int i = 0; i < 10; ++i) {
      auto* o = world.CreateObject("Label" + std::to_string(i), &root);
      auto& rect = engine::RectTransform::Of(*o);
      rect.SetSizeDelta({300, 60});
      rect.SetAnchoredPosition({-180.0f + 360.0f * float(i % 2), -560.0f + 110.0f * float(i / 2)});
      auto* text = o->AddComponent<engine::Text>();
      text->text = "Level " + std::to_string(i + 1);
      text->fontSize = 44;
    }

    // The player's stroke: 300 points of a wave across the screen.
    auto* stroke = world.CreateObject("Stroke");
    auto* line = stroke->AddComponent<engine::LineRenderer>();
    line->width = 0.12f;
    line->color = {0.2f, 0.2f, 0.3f, 1};
    std::vector<engine::Vec3> points;
    for (int i = 0; i < 300; ++i) {
      float t = float(i) / 299.0f;
      points.push_back({-2.6f + 5.2f * t, 1.5f * std::sin(t * 12.0f), 0});
    }
    line->SetPositions(points);

    world.Frame(1 / 60.f);
  }
  ~Scene() { world.Service<engine::RenderContext>().device = nullptr; }

  void Render() {
    engine::Renderer::Render(world, *device);
    device->Present();
  }
};

void ReportCacheCounters(benchmark::State& state, const backends::sdl::DeviceStats& before,
                         const backends::sdl::DeviceStats& after) {
  state.counters["svg_rasterised_in_loop"] =
      double(after.svgRasterisations - before.svgRasterisations);
  state.counters["texts_drawn_in_loop"] = double(after.textsRendered - before.textsRendered);
  state.counters["svg_rasterised_first_frame"] = double(before.svgRasterisations);
}

void BM_RenderFrame(benchmark::State& state) {
  Scene scene;
  scene.Render();  // the first frame rasterises and caches
  auto before = scene.device->stats();
  for (auto _ : state) scene.Render();
  ReportCacheCounters(state, before, scene.device->stats());
}
BENCHMARK(BM_RenderFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// The same with the world's update (layout, systems) before drawing: a whole frame.
void BM_UpdateAndRenderFrame(benchmark::State& state) {
  Scene scene;
  scene.Render();
  auto before = scene.device->stats();
  for (auto _ : state) {
    scene.world.Update(1 / 60.f);
    scene.Render();
    scene.world.EndFrame();
  }
  ReportCacheCounters(state, before, scene.device->stats());
}
BENCHMARK(BM_UpdateAndRenderFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// What the cache saves: rasterising the full-screen SVG anew (a new size every time).
void BM_RasteriseFullScreenSvg(benchmark::State& state) {
  Scene scene;
  std::string file = scene.world.Service<engine::Assets>().PictureFile(kPicture);
  int width = 700;
  for (auto _ : state) {
    auto texture = scene.device->LoadImage(file, width, 0);
    benchmark::DoNotOptimize(texture);
    scene.device->DestroyTexture(texture);
    width = width == 700 ? 720 : 700;
  }
}
BENCHMARK(BM_RasteriseFullScreenSvg)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
