#pragma once
// The browser's back (a phone's back gesture, the back button) is the game's back key. The page
// keeps a history entry of its own on top of the game's page; a back that takes it away reaches
// the game as the Esc key does, and afterwards the page puts the entry back, unless the game
// decided to leave (back on the main menu): then the page goes back for real, as an Android app
// hands the screen back to the system.
#include "engine/input/input.h"
#include "platform/app_exit.h"

namespace backends::web {

class BackGesture : public platform::AppExit {
 public:
  BackGesture();
  ~BackGesture() override;
  BackGesture(const BackGesture&) = delete;
  BackGesture& operator=(const BackGesture&) = delete;

  // Before a frame's update: the backs the page saw since the last frame become the back key.
  void Deliver(engine::InputState& input);
  // After the frame: tells the page whether the back was taken by the game (the page restores
  // its history entry) or leaves the game.
  void Settle();

  void LeaveApp() override;
  void Pressed() { ++pressed_; }

 private:
  int pressed_ = 0;
  bool delivered_ = false;
  bool leaving_ = false;
};

}  // namespace backends::web
