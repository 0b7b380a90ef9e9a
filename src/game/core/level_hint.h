#pragma once
// LevelHint: a checkpoint of a level (an object tagged "LevelHint" with a 2D collider). A stroke
// wins only if it passes over every checkpoint of the level.
#include "engine/core/component.h"

namespace game {

class LevelHint : public engine::Component {
 public:
  static constexpr const char* Tag = "LevelHint";

  bool pass = false;  // the current stroke has passed over it

  void UpdateWhenCollision() { pass = true; }
  void ResetPass() { pass = false; }
};

}  // namespace game
