#pragma once
// View: the orthographic mapping between world points and the pixels of a target, for a camera
// or for the default view (half-height 5 at the origin) used when a canvas has no camera.
#include "engine/core/math.h"

namespace engine {

class Camera;
class World;

struct View {
  Vec2 center;
  float halfHeight = 5;
  int width = 720, height = 1280;  // pixels of the target

  static View Of(const Camera& camera);
  static View Default(World& world);
  // The view a canvas is drawn with: its camera's, else the default.
  static View ForCamera(const Camera* camera, World& world);

  float aspect() const { return height > 0 ? static_cast<float>(width) / height : 1; }
  float pixelsPerUnit() const { return height > 0 ? height / (2 * halfHeight) : 0; }
  // Screen pixels, origin lower-left, y up.
  Vec2 WorldToScreen(Vec2 world) const {
    float k = pixelsPerUnit();
    return {(world.x - center.x) * k + width * 0.5f, (world.y - center.y) * k + height * 0.5f};
  }
  Vec2 ScreenToWorld(Vec2 screen) const {
    float k = pixelsPerUnit();
    return {center.x + (screen.x - width * 0.5f) / k, center.y + (screen.y - height * 0.5f) / k};
  }
  // Device pixels, origin top-left, y down.
  Vec2 WorldToDevice(Vec2 world) const {
    Vec2 s = WorldToScreen(world);
    return {s.x, height - s.y};
  }
};

}  // namespace engine
