#pragma once
// The parts of a run that both programs (desktop_main.cpp, browser_main.cpp) make the same way, in
// the order they need each other: the backends, the world with its services and first scene, and
// the frame runner that steps it. The programs differ in what comes before (the log, the data
// folder, the assets and the input script) and in how they drive the frames.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/frame_runner.h"
#include "app/options.h"
#include "app/platform_backends.h"
#include "app/script_player.h"
#include "app/services.h"
#include "engine/core/world.h"
#include "platform/files.h"

namespace app {

class GameRun {
 public:
  struct Setup {
    std::filesystem::path assets;
    ScriptPlayer script{};                       // none: no scripted input
    std::filesystem::path windowSettingsFile{};  // empty: the window is not remembered
    std::string pictureCache{};                  // empty: pictures are not kept across runs
    // Sound folders whose files come after the start (engine::Audio::ExpectLater).
    std::vector<std::string> laterSounds{};
  };

  // nullptr (after logging why) when the backends cannot start. `options` outlives the run.
  static std::unique_ptr<GameRun> Start(const Options& options,
                                        std::shared_ptr<platform::Paths> paths, Setup setup);
  // The same in steps: Begin starts the backends, and each StartStep makes the next part of the
  // world (its services a few at a time, then the first scene), so that a program which must
  // give its page back to the browser between long pieces of work can. StartStep is false once
  // the run is complete (started()); no frame may run before.
  static std::unique_ptr<GameRun> Begin(const Options& options,
                                        std::shared_ptr<platform::Paths> paths, Setup setup);
  bool StartStep();
  bool started() const { return sceneBuilt_; }
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  PlatformBackends& backends() { return *backends_; }
  engine::World& world() { return world_; }
  FrameRunner& runner() { return *runner_; }

 private:
  GameRun(const Options& options, std::unique_ptr<PlatformBackends> backends,
          std::shared_ptr<platform::Paths> paths, Setup setup);

  // Made in this order and undone in the reverse one.
  std::unique_ptr<PlatformBackends> backends_;
  AppContext context_;
  engine::World world_;
  std::optional<Services> services_;
  std::optional<FrameRunner> runner_;
  bool servicesInstalled_ = false;
  bool sceneBuilt_ = false;
};

}  // namespace app
