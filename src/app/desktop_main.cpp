// The program's run on the desktop: in a window, or headless.
#include <cstdio>
#include <memory>

#include "app/asset_folder.h"
#include "app/data_folder.h"
#include "app/game_main.h"
#include "app/game_run.h"
#include "app/log_setup.h"
#include "app/main_loops.h"
#include "app/options.h"
#include "app/screen_label.h"
#include "engine/core/log.h"

namespace app {

// Returns 2 for a script that cannot be loaded, 1 when the assets, the data folder or the game
// fail, and otherwise the loop's own code. The script is parsed first, so a bad one ends the run
// before any folder is made.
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
  // Declared before the game run, so it is destroyed after it: a temporary folder is still there
  // while the game shuts down.
  DataFolder data(options);
  if (!data.ok()) return 1;
  // Waits for data.ok(), since the log folder is settled only by a successful DataFolder.
  logs.AddFile(data.logDir());
  engine::Log::Info(std::string("onestroke ") + GAME_VERSION +
                    (options.headless ? " headless" : "") + ", data in " + data.dataDir().string());
  engine::Log::Info("Assets in " + assets.string());

  auto run = GameRun::Start(options, data.paths(),
                            {.assets = assets,
                             .script = std::move(script),
                             .windowSettingsFile = data.windowSettingsFile(),
                             .pictureCache = data.paths()->temporaryCachePath() + "/pictures"});
  if (!run) return 1;
  FrameRunner& runner = run->runner();
  // Budgets: a frame of the software renderer, a frame of a 60 Hz display.
  if (options.stats) runner.CollectStats(ScreenLabel, options.headless ? 8.0 : 1000.0 / 60);
  int code = options.headless ? RunHeadless(run->world(), runner, options)
                              : RunWindow(run->world(), runner, *run->backends().window(), options);
  // The report belongs to the runner, so it is printed before run is destroyed on return.
  if (runner.stats()) std::fputs(runner.stats()->Report().c_str(), stdout);
  return code;
}

}  // namespace app
