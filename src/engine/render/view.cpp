/*
 * Builds the view for a canvas or camera, taking position, half-height and pixel size from the
 * camera, or the world's screen size when there is none.
 */
#include "engine/render/view.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace engine {

View View::Of(const Camera& camera) {
  return {camera.transform().position().xy(), camera.orthographicSize, camera.pixelWidth(),
          camera.pixelHeight()};
}

View View::Default(World& world) {
  return {{0, 0}, 5, world.screen().width, world.screen().height};
}

View View::ForCamera(const Camera* camera, World& world) {
  return camera ? Of(*camera) : Default(world);
}

}  // namespace engine
