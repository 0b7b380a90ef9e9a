#pragma once
// The game clock: scaled time since start, the frame's time step and the target frame rate.

namespace engine {

struct GameClock {
  double time = 0;              // scaled seconds since start
  double unscaledTime = 0;      // real seconds of frames since start
  float deltaTime = 0;          // scaled step of the current frame
  float unscaledDeltaTime = 0;  // unscaled step of the current frame
  float timeScale = 1;
  long frameCount = 0;
  int targetFrameRate = 60;  // frames per second the main loop aims for; <= 0: unlimited

  void Advance(float unscaledStep) {
    unscaledDeltaTime = unscaledStep;
    deltaTime = unscaledStep * timeScale;
    unscaledTime += unscaledStep;
    time += deltaTime;
    ++frameCount;
  }
};

}  // namespace engine
