#include "app/game_main.h"

#include <cstdio>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/asset_folder.h"
#include "app/data_folder.h"
#include "app/first_scene.h"
#include "app/frame_runner.h"
#include "app/log_setup.h"
#include "app/main_loops.h"
#include "app/options.h"
#include "app/platform_backends.h"
#include "app/screen_label.h"
#include "app/services.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace app {

int Main(int argc, const char* const* argv) {
#if defined(__GLIBC__)
  // Picture buffers (a few MB each, made on worker threads and freed on the main one) are mapped
  // and given back when freed, instead of staying in the heap of the thread that made them.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  CommandLine command = ParseCommandLine(argc, argv);
  if (!command.options) {
    std::fputs(command.output.c_str(), command.exitCode == 0 ? stdout : stderr);
    return command.exitCode == 0 ? 0 : 2;
  }
  return Run(*command.options);
}

int Run(const Options& options) {
  LogSetup logs;
  ScriptPlayer script;
  if (!options.scriptFile.empty()) {
    InputScript parsed;
    std::string error;
    if (!InputScript::Load(options.scriptFile, parsed, error)) {
      engine::Log::Error("Bad input script: " + error);
      return 2;
    }
    script = ScriptPlayer(std::move(parsed));
  }
  std::filesystem::path assets = FindAssetFolder(options.assetDir);
  if (assets.empty()) return 1;
  DataFolder data(options);
  if (!data.ok()) return 1;
  logs.AddFile(data.logDir());
  engine::Log::Info(std::string("onestroke ") + GAME_VERSION +
                    (options.headless ? " headless" : "") + ", data in " + data.dataDir().string());
  engine::Log::Info("Assets in " + assets.string());

  auto backendsOfRun = PlatformBackends::Start(options, data.windowSettingsFile());
  if (!backendsOfRun) return 1;
  backendsOfRun->UsePictureCache(data.paths()->temporaryCachePath() + "/pictures");
  platform::RenderDevice& device = backendsOfRun->device();

  AppContext context{options, data.paths(), assets, device, options.headless};
  int code = 0;
  {
    engine::World world;
    world.clock().targetFrameRate = options.fps;
    Services services(world, context);
    BuildFirstScene(world, context);
    FrameRunner runner(world, device, options.screenshots, std::move(script));
    // Budgets: a frame of the software renderer, a frame of a 60 Hz display.
    if (options.stats) runner.CollectStats(ScreenLabel, options.headless ? 8.0 : 1000.0 / 60);
    code = options.headless ? RunHeadless(world, runner, options)
                            : RunWindow(world, runner, *backendsOfRun->window(), options);
    if (runner.stats()) std::fputs(runner.stats()->Report().c_str(), stdout);
  }
  return code;
}

}  // namespace app
