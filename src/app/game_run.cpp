#include "app/game_run.h"

#include "app/first_scene.h"
#include "engine/audio/audio.h"

namespace app {

std::unique_ptr<GameRun> GameRun::Start(const Options& options,
                                        std::shared_ptr<platform::Paths> paths, Setup setup) {
  auto backends = PlatformBackends::Start(options, setup.windowSettingsFile);
  if (!backends) return nullptr;
  if (!setup.pictureCache.empty()) backends->UsePictureCache(setup.pictureCache);
  return std::unique_ptr<GameRun>(
      new GameRun(options, std::move(backends), std::move(paths), std::move(setup)));
}

GameRun::GameRun(const Options& options, std::unique_ptr<PlatformBackends> backends,
                 std::shared_ptr<platform::Paths> paths, Setup setup)
    : backends_(std::move(backends)),
      context_{options, std::move(paths), std::move(setup.assets), backends_->device(),
               options.headless} {
  world_.clock().targetFrameRate = options.fps;
  services_.emplace(world_, context_);
  for (std::string& folder : setup.laterSounds)
    world_.Service<engine::Audio>().ExpectLater(std::move(folder));
  BuildFirstScene(world_, context_);
  runner_.emplace(world_, backends_->device(), options.screenshots, std::move(setup.script));
}

}  // namespace app
