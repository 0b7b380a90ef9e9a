#pragma once
// What the puzzle play asks of the screens around it: the hint button, the level's title, the
// sentence that says what the picture lacks, and the change from play to the win dialog (its
// pictures made ahead). The screen controller provides them
// while it exists; the play goes on without screens (a scene of the play alone).
#include <cstdint>
#include <string_view>

#include "engine/core/game_object.h"

namespace game {

class PlayScreens {
 public:
  static inline PlayScreens* current = nullptr;

  virtual engine::GameObject* hintButton() = 0;  // or null
  virtual void ShowLevelName(int32_t levelId) = 0;
  // Shows the sentence of a string-catalogue key under the picture; "" hides it.
  virtual void ShowMissingText(std::string_view key) = 0;
  virtual void PrepareWinDialog() = 0;  // makes the dialog's pictures ahead of its opening
  virtual void OpenWinDialog() = 0;     // the in-game panel closes, the win dialog opens

 protected:
  ~PlayScreens() = default;
};

}  // namespace game
