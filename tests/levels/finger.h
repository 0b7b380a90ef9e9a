#pragma once
// A finger on the game screen, one frame of the world's fixed 1/60 s step per touch event, and
// the way from a level's own coordinates to the screen pixels where that point is shown.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace levels_test {

using engine::Vec2;

class Finger {
 public:
  explicit Finger(engine::World& world) : world_(world) {}

  // Screen pixels (origin lower-left) of a point in the local space of `levelRoot` (reference
  // pixels from the level's centre), through the level's placement and the main camera.
  Vec2 ScreenOf(const engine::Transform& levelRoot, Vec2 level) const {
    const Vec2 world = levelRoot.TransformPoint(level);
    return engine::Camera::main(world_)->WorldToScreenPoint({world.x, world.y, 0}).xy();
  }

  void Press(Vec2 screen) {
    world_.input().BeginFrame();
    world_.input().MouseDown(screen);
    world_.Frame(kStep);
  }
  void Move(Vec2 screen) {
    world_.input().BeginFrame();
    world_.input().MouseMove(screen);
    world_.Frame(kStep);
  }
  void Release(Vec2 screen) {
    world_.input().BeginFrame();
    world_.input().MouseUp(screen);
    world_.Frame(kStep);
  }
  void Idle(int frames) {
    for (int i = 0; i < frames; ++i) {
      world_.input().BeginFrame();
      world_.Frame(kStep);
    }
  }
  // Presses on the first point and moves through every point, one a frame (the capture takes
  // its first sample on the frame after the press); the finger stays down.
  void Draw(const std::vector<Vec2>& screen) {
    Press(screen.front());
    for (Vec2 p : screen) Move(p);
  }

  static constexpr float kStep = 1 / 60.f;

 private:
  engine::World& world_;
};

}  // namespace levels_test
