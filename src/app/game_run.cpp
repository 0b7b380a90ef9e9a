/*
 * Assembles a run in two stages. Begin starts the backends, the part that can yield nullptr, and
 * the constructor then wires clock, services and frame runner to one world. StartStep moves on
 * through two flags, first the services, then the scene, and Start simply repeats it until it
 * returns false.
 */
#include "app/game_run.h"

#include "app/first_scene.h"
#include "engine/audio/audio.h"

namespace app {

std::unique_ptr<GameRun> GameRun::Start(const Options& options,
                                        std::shared_ptr<platform::Paths> paths, Setup setup) {
  auto run = Begin(options, std::move(paths), std::move(setup));
  for (bool more = run != nullptr; more;) more = run->StartStep();
  return run;
}

std::unique_ptr<GameRun> GameRun::Begin(const Options& options,
                                        std::shared_ptr<platform::Paths> paths, Setup setup) {
  auto backends = PlatformBackends::Start(options, setup.windowSettingsFile);
  if (!backends) return nullptr;
  if (!setup.pictureCache.empty()) backends->UsePictureCache(setup.pictureCache);
  return std::unique_ptr<GameRun>(
      new GameRun(options, std::move(backends), std::move(paths), std::move(setup)));
}

// The context and the runner take the device from the member backends_, since the parameter has
// been moved from by then.
GameRun::GameRun(const Options& options, std::unique_ptr<PlatformBackends> backends,
                 std::shared_ptr<platform::Paths> paths, Setup setup)
    : backends_(std::move(backends)),
      context_{options, std::move(paths), std::move(setup.assets), backends_->device(),
               options.headless} {
  world_.clock().targetFrameRate = options.fps;
  services_.emplace(world_, context_, Services::Install::InSteps);
  for (std::string& folder : setup.laterSounds)
    world_.Service<engine::Audio>().ExpectLater(std::move(folder));
  runner_.emplace(world_, backends_->device(), options.screenshots, std::move(setup.script));
}

bool GameRun::StartStep() {
  if (!servicesInstalled_) {
    servicesInstalled_ = !services_->InstallNext();
    return true;
  }
  if (!sceneBuilt_) {
    BuildFirstScene(world_, context_);
    sceneBuilt_ = true;
  }
  // The call that builds the scene also ends here, so it already returns false; further calls
  // change nothing.
  return false;
}

}  // namespace app
