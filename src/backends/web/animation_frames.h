#pragma once
// The browser's main loop: the page owns the event loop, so the game runs one step per
// animation frame (requestAnimationFrame, the display's rate) instead of looping itself. At rest
// the page stops asking for animation frames until the game's next timer or the player's input.
#include <functional>

namespace backends::web {

// Runs `step` on every animation frame from now on; never returns (the caller's stack, and so
// everything on it, stays in place for the steps). `step` gets the time in seconds since the page
// loaded.
[[noreturn]] void RunOnAnimationFrames(std::function<void(double now)> step);

// No more steps: the program cannot go on.
void StopAnimationFrames();

// Asks for no animation frames for up to `seconds`: the next step runs when they have passed or
// on the page's next input (touch, mouse, key, wheel, the browser's back), resize, focus,
// visibility or network change, whichever comes first. The page's main thread does nothing for
// the game meanwhile.
void RestFor(double seconds);

// Ends a rest now: work done outside the frames (a reply from the network, a worker's task) may
// change what the game shows.
void WakeUp();

// Runs `work` later in a task of its own on the page's event loop (a timeout of zero), never
// inside this call, then ends a rest (WakeUp).
void PostTask(std::function<void()> work);

// Tells the page that the first frame has been drawn (it hides the loading screen).
void ReportFirstFrame();

}  // namespace backends::web
