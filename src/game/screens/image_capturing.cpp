/*
 * Saves a rectangle of the capture camera's view as a PNG in one routine. The routine waits for
 * the end of the frame, draws the camera into the texture made in Awake, reads the rectangle back
 * and writes it. Each capture uses the same path, built from SharedFileName.
 */
#include "game/screens/image_capturing.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/devices.h"
#include "engine/core/log.h"
#include "engine/render/render_context.h"
#include "platform/files.h"

namespace game {

namespace {
constexpr float kSmallestSide = 64;  // pixels; a smaller capture is not worth sharing
}

void ImageCapturing::Awake() {
  const engine::ScreenInfo& screen = world().screen();
  renderTexture =
      std::make_shared<engine::RenderTexture>(world(), screen.width, screen.height, 300);
}

void ImageCapturing::TakeLevelScreenshot(engine::Rect rect) {
  StartRoutine(IEOnImageCaptureRequest(rect));
}

engine::Routine ImageCapturing::IEOnImageCaptureRequest(engine::Rect boundary) {
  co_await engine::WaitEndOfFrame{};
  // A rectangle 63 pixels wide, say, ends the routine here, with no file and no log line.
  if (boundary.width < kSmallestSide || boundary.height < kSmallestSide) co_return;
  engine::Camera* camera = captureCamera.get();
  platform::RenderDevice* device = world().Service<engine::RenderContext>().device;
  auto* paths = world().Service<engine::Devices>().Get<platform::Paths>();
  if (!camera || !device || !paths) {
    engine::Log::Error("ImageCapturing: no capture camera, render device or paths");
    co_return;
  }
  // The camera holds this target for one Render only. The reset at the end is reached after a
  // failed read or write too, so the camera does not go on drawing into the texture.
  camera->targetTexture = renderTexture;
  camera->Render();
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  // Only the size is rounded down: a width of 200.7 reads 200 pixels.
  const engine::Rect area{boundary.x, boundary.y, std::floor(boundary.width),
                          std::floor(boundary.height)};
  if (renderTexture->ReadPixels(area, rgb, width, height)) {
    const std::string path = paths->temporaryCachePath() + "/" + std::string(SharedFileName);
    if (!device->WritePng(path, rgb.data(), width, height))
      engine::Log::Error("ImageCapturing: the picture could not be written: " + path);
  }
  camera->targetTexture = nullptr;
}

}  // namespace game
