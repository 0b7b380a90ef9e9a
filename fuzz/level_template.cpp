// The template loader and builder on arbitrary JSON: the input is written as a template file
// beside the game's own assets, loaded, instantiated with every component type the game
// registers, run for a few frames, drawn once and destroyed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "backends/headless/render/recording_render_device.h"
#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/prefs.h"
#include "game/game_components.h"

namespace fs = std::filesystem;

namespace {

// The game's asset folders, linked into a folder of this process that also holds "Fuzz/".
fs::path AssetRoot() {
  static const fs::path root = [] {
    fs::path dir = fs::temp_directory_path() / ("fuzz-assets-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Fuzz");
    for (const auto& entry : fs::directory_iterator(GAME_FUZZ_ASSET_DIR))
      fs::create_directory_symlink(entry.path(), dir / entry.path().filename());
    return dir;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Fault lines are expected, so the log goes nowhere unless GAME_FUZZ_LOG=1 asks, to read a case.
  if (std::getenv("GAME_FUZZ_LOG")) engine::Log::AddSink(std::make_shared<engine::StderrSink>());
  engine::Prefs::Install(engine::PreferenceStore::InMemory());
  AssetRoot();
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(AssetRoot(), ignored);  // the links only, not what they point to
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(AssetRoot() / "Fuzz/Level.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  backends::headless::RecordingRenderDevice device(720, 1280);
  engine::World world;
  world.Service<engine::Assets>().SetRoot(AssetRoot());
  world.Service<engine::RenderContext>().device = &device;
  auto& templates = world.Service<engine::Templates>();
  game::RegisterGameComponents(templates.registry());

  if (engine::GameObject* root = templates.Instantiate("Fuzz/Level")) {
    for (int frame = 0; frame < 3; ++frame) world.Frame(1 / 60.f);
    engine::Renderer::Render(world, device);
    world.DestroyImmediate(root);
  }
  world.Frame(1 / 60.f);
  world.Service<engine::RenderContext>().device = nullptr;
  return 0;
}
