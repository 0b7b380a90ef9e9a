#pragma once
// A hidden tab pauses the game like a minimised window: the page's visibilitychange event sets
// the application's paused state at once, so the audio and the ads' countdowns stop while the
// tab is in the background (the browser runs no animation frame then, so the game's own event
// pump would only see the change when the tab is back).
#include "engine/core/world.h"

namespace backends::web {

class PageVisibility {
 public:
  explicit PageVisibility(engine::World& world);
  ~PageVisibility();
  PageVisibility(const PageVisibility&) = delete;
  PageVisibility& operator=(const PageVisibility&) = delete;

  void OnChange(bool hidden);

 private:
  engine::World& world_;
};

}  // namespace backends::web
