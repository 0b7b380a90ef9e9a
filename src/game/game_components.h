#pragma once
// Registers every component type that the game's templates may name: the engine's UI, physics,
// rendering, audio and video components and the game's own.
#include "engine/assets/component_registry.h"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry);

}  // namespace game
