#include "app/game_main.h"

#include <cstdio>
#include <memory>

#include "app/data_folder.h"
#include "app/first_scene.h"
#include "app/frame_runner.h"
#include "app/log_setup.h"
#include "app/main_loops.h"
#include "app/options.h"
#include "app/services.h"
#include "backends/sdl/sdl_render_device.h"
#include "backends/sdl/sdl_system.h"
#include "backends/sdl/window.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace app {

int Main(int argc, const char* const* argv) {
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
  DataFolder data(options);
  if (!data.ok()) return 1;
  logs.AddFile(data.dataDir());
  engine::Log::Info(std::string("game ") + GAME_VERSION + (options.headless ? " headless" : "") +
                    ", data in " + data.dataDir().string());

  backends::sdl::SdlSystem sdl(options.headless ? backends::sdl::VideoMode::Offscreen
                                                : backends::sdl::VideoMode::Window);
  if (!sdl.ok()) {
    engine::Log::Error(sdl.error());
    return 1;
  }
  std::unique_ptr<backends::sdl::Window> window;
  std::unique_ptr<backends::sdl::SdlRenderDevice> offscreen;
  platform::RenderDevice* device = nullptr;
  if (options.headless) {
    offscreen = backends::sdl::SdlRenderDevice::CreateOffscreen(
        options.width > 0 ? options.width : 720, options.height > 0 ? options.height : 1280);
    device = offscreen.get();
  } else {
    window = backends::sdl::Window::Open("One Stroke", {options.width, options.height});
    if (window) device = &window->device();
  }
  if (!device) return 1;

  AppContext context{options, data.paths(),
                     options.assetDir.empty() ? GAME_DEFAULT_ASSET_DIR : options.assetDir, *device,
                     options.headless};
  int code = 0;
  {
    engine::World world;
    world.clock().targetFrameRate = options.fps;
    Services services(world, context);
    BuildFirstScene(world, context);
    FrameRunner runner(world, *device, options.screenshots, std::move(script));
    code = options.headless ? RunHeadless(world, runner, options)
                            : RunWindow(world, runner, *window, options);
  }
  return code;
}

}  // namespace app
