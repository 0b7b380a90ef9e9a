#pragma once
// The two ways to drive frames: as fast as the fixed step allows (headless), or paced to the
// display and the target frame rate in a window. Each returns the run's exit code.
#include "app/frame_runner.h"
#include "app/options.h"
#include "engine/core/world.h"

namespace backends::sdl {
class Window;
}

namespace app {

int RunHeadless(engine::World& world, FrameRunner& runner, const Options& options);
int RunWindow(engine::World& world, FrameRunner& runner, backends::sdl::Window& window,
              const Options& options);

// How a run that stopped went: 0, or 1 after logging what was missed.
int Outcome(const FrameRunner& runner);

}  // namespace app
