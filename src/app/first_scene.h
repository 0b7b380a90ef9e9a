#pragma once
// The scene the game opens with.
#include "app/app_context.h"
#include "engine/core/world.h"

namespace app {

void BuildFirstScene(engine::World& world, const AppContext& context);

}  // namespace app
