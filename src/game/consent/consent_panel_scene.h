#pragma once
// Builds the consent panel on a canvas of its own, over every screen of the game (ads excepted,
// which cannot show before the choice).
#include "engine/core/world.h"

namespace game {

class ConsentPanel;

ConsentPanel* BuildConsentPanel(engine::World& world);

}  // namespace game
