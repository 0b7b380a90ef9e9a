// The first scene: every screen of the game and the controllers behind them, one template
// (Scenes/FirstScene) whose controllers name their parts by id (docs/templates.md, "Screen
// components"). A part that is missing or misnamed fails the template's load.
#include "app/first_scene.h"

#include "engine/assets/templates.h"
#include "engine/core/log.h"

namespace app {

void BuildFirstScene(engine::World& world, const AppContext&) {
  if (!world.Service<engine::Templates>().Instantiate("Scenes/FirstScene"))
    engine::Log::Error("First scene: it could not be built, the game shows no screen");
}

}  // namespace app
