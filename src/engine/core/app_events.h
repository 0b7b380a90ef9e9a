#pragma once
// Application life-cycle events raised by the platform backend: the app going to the background
// and back (pause), gaining and losing the input focus, and the process about to end. Listeners
// that hold unsaved state write it on OnPause(true) and OnQuit.
#include "engine/core/event.h"
#include "engine/core/world.h"

namespace engine {

class AppEvents : public WorldService {
 public:
  explicit AppEvents(World&) {}

  Event<bool> OnPause;  // true: hidden or sent to the background; false: back in front
  Event<bool> OnFocus;  // true: the window has the input focus
  Event<> OnQuit;       // the window was closed; the process ends after this frame

  // The app ends after this frame, as when its window is closed (OnQuit is raised once).
  void RequestQuit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    OnQuit.Invoke();
  }
  bool quitRequested() const { return quitRequested_; }

  // Raise an event only when the state changes, so a backend may report repeats.
  void SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    OnPause.Invoke(paused);
  }
  void SetFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    OnFocus.Invoke(focused);
  }
  bool paused() const { return paused_; }
  bool focused() const { return focused_; }

 private:
  bool paused_ = false;
  bool focused_ = true;
  bool quitRequested_ = false;
};

}  // namespace engine
