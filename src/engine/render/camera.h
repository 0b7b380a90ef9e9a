#pragma once
// Camera: an orthographic view of the world drawn into a render target or onto the screen.
// Screen points are pixels of the target with the origin at the lower-left corner, y up.
// The view looks along +z and is not rotated; x and y of the Transform position are its centre.
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { SolidColor, Nothing };

class Camera : public Component {
 public:
  float orthographicSize = 5;  // half the view's height, world units
  Color backgroundColor = Color::Black();
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  float depth = 0;             // cameras draw in increasing depth
  uint32_t cullingMask = ~0u;  // bit i: objects of layer i are drawn
  // Where the camera draws; none: the screen.
  std::shared_ptr<RenderTexture> targetTexture;

  // The first enabled camera tagged "MainCamera", or nullptr.
  static Camera* main(World& world);

  int pixelWidth() const;  // of the target texture, else of world.screen()
  int pixelHeight() const;
  float aspect() const;  // width / height

  // screen.z is the distance in front of the camera; the result's z is camera z + screen.z.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // The result's z is the distance in front of the camera.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  bool DrawsLayer(int layer) const {
    return layer >= 0 && layer < 32 && (cullingMask >> layer & 1u);
  }

  // Draws this camera now through the world's render device (see RenderContext), into its
  // target texture or the screen; also when the camera is disabled. False without a device.
  bool Render();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
