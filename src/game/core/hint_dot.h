#pragma once
// HintDot: a hint marker (an object tagged "HintDot" with a 2D collider and a picture). Hidden
// until the player is given a hint; a shown marker pulses once per stroke that touches it.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class HintDot : public engine::Component {
 public:
  static constexpr const char* Tag = "HintDot";

  bool pass = false;  // the current stroke has touched it

  // Marks it passed and pulses it: up to 1.5 times its scale over 0.25 s and back over 0.25 s.
  void UpdateWhenCollision();
  void ResetPass() { pass = false; }
  void UseHint();   // shows the marker
  void HideHint();  // hides it

 private:
  engine::Vec3 restScale_{1, 1, 1};  // the scale a pulse returns to
};

}  // namespace game
