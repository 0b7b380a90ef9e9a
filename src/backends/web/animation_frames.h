#pragma once
// The browser's main loop: the page owns the event loop, so the game runs one step per
// animation frame (requestAnimationFrame, the display's rate) instead of looping itself.
#include <functional>

namespace backends::web {

// Runs `step` on every animation frame from now on; never returns (the caller's stack, and so
// everything on it, stays in place for the steps). `step` gets the time in seconds since the page
// loaded.
[[noreturn]] void RunOnAnimationFrames(std::function<void(double now)> step);

// Tells the page that the first frame has been drawn (it hides the loading screen).
void ReportFirstFrame();

}  // namespace backends::web
