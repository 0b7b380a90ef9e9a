/*
 * Finds the main camera, converts points between screen and world, and renders on demand. Enabling
 * adds the camera to the RenderContext's list and disabling removes it, and main searches only
 * that list. The x and y conversions go through a View obtained from the camera on each call,
 * while z is handled here as an offset from the camera.
 */
#include "engine/render/camera.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_context.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/view.h"

namespace engine {

Camera* Camera::main(World& world) {
  auto* context = world.FindService<RenderContext>();
  if (!context) return nullptr;
  for (Camera* c : context->cameras)
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

int Camera::pixelWidth() const {
  return targetTexture ? targetTexture->width() : world().screen().width;
}

int Camera::pixelHeight() const {
  return targetTexture ? targetTexture->height() : world().screen().height;
}

float Camera::aspect() const { return View::Of(*this).aspect(); }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Vec2 p = View::Of(*this).ScreenToWorld(screen.xy());
  // With the camera at z -10, a screen.z of 10 gives world z 0; WorldToScreenPoint subtracts the
  // camera's z to get 10 back.
  return {p.x, p.y, transform().position().z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec2 p = View::Of(*this).WorldToScreen(world.xy());
  return {p.x, p.y, world.z - transform().position().z};
}

bool Camera::Render() {
  platform::RenderDevice* device = world().Service<RenderContext>().device;
  if (!device) {
    Log::Error("Camera could not render: no render device (" + gameObject().name + ")");
    return false;
  }
  Renderer::RenderCamera(*this, *device);
  // Clears the target so that later drawing does not inherit this camera's texture.
  device->SetTarget({});
  return true;
}

void Camera::OnEnable() { RenderContext::Add(world().Service<RenderContext>().cameras, this); }

void Camera::OnDisable() { RenderContext::Remove(world().Service<RenderContext>().cameras, this); }

}  // namespace engine
