#pragma once
// ScreenCover: marks a screen that fills the whole screen with opaque pictures (the main menu, the
// level list). While it is shown, the objects it covers are switched off, so that nothing is
// drawn that no one can see; they come back when no cover over them is shown any more.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class ScreenCover : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> covered;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
