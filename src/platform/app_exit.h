#pragma once
// Leaving the game from its first screen, as the back key there asks: how is the platform's
// choice. The desktop ends the program; a phone hands the screen back to the system and keeps
// the app alive in the background.
namespace platform {

class AppExit {
 public:
  virtual ~AppExit() = default;
  virtual void LeaveApp() = 0;
};

}  // namespace platform
