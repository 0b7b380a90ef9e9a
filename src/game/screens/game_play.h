#pragma once
// GamePlay: the panel shown over the level while it is played. Closing it also stops the
// drawing input of the game controller.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace game {

class GamePlay : public engine::Component {
 public:
  engine::Ref<engine::Text> levelName;  // the level's title, "LEVEL 7"

  // Sets the game controller to Menu, then hides the panel.
  void OnClose();
};

}  // namespace game
