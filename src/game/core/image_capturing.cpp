/*
 * Makes a picture of what the capture camera sees and offers it for sharing. A request starts a
 * routine that waits for the end of the frame, checks the area and the camera, and then renders,
 * reads back, writes the PNG and opens the share sheet in turn. Each step runs only if the one
 * before it succeeded. The render target is kept between captures and remade when the screen size
 * changes, while the pixel buffer lives only for one capture.
 */
#include "game/core/image_capturing.h"

#include <cmath>
#include <string>

#include "engine/core/devices.h"
#include "engine/core/log.h"
#include "engine/render/render_context.h"
#include "engine/text/strings.h"
#include "platform/files.h"
#include "platform/share_sheet.h"

namespace game {

namespace {
constexpr int kTargetDepth = 300;  // the depth-buffer bits asked for; a 2D target has none
}

void ImageCapturing::Awake() {
  const engine::ScreenInfo& screen = world().screen();
  renderTexture =
      std::make_shared<engine::RenderTexture>(world(), screen.width, screen.height, kTargetDepth);
}

void ImageCapturing::TakeLevelScreenshot(engine::Rect rect) {
  StartRoutine(IEOnImageCaptureRequest(rect));
}

engine::Routine ImageCapturing::IEOnImageCaptureRequest(engine::Rect boundary) {
  co_await engine::WaitEndOfFrame{};
  // Either side below 64 pixels ends the request without a log line; exactly 64 is accepted.
  if (boundary.width < SmallestSide || boundary.height < SmallestSide) co_return;
  // Looked up after the wait, since the camera may have changed or gone by the end of the frame.
  engine::Camera* camera = captureCamera.get();
  if (!camera) {
    engine::Log::Error("ImageCapturing: no capture camera, nothing is shared");
    co_return;
  }
  CaptureAndShare(*camera, boundary);
  // Drawing goes to the screen again (Render and ReadPixels leave it there) and the camera
  // keeps no target, whatever happened above.
  camera->targetTexture = nullptr;
}

void ImageCapturing::FitTargetToScreen() {
  const engine::ScreenInfo& screen = world().screen();
  if (renderTexture && renderTexture->width() == screen.width &&
      renderTexture->height() == screen.height)
    return;
  renderTexture =
      std::make_shared<engine::RenderTexture>(world(), screen.width, screen.height, kTargetDepth);
}

bool ImageCapturing::CaptureAndShare(engine::Camera& camera, engine::Rect boundary) {
  auto& devices = world().Service<engine::Devices>();
  platform::RenderDevice* device = world().Service<engine::RenderContext>().device;
  platform::Paths* paths = devices.Get<platform::Paths>();
  if (!device || !paths) {
    engine::Log::Error("ImageCapturing: no render device or folders, nothing is shared");
    return false;
  }
  // Must come before the camera gets its target, because it may replace renderTexture with a new
  // one.
  FitTargetToScreen();
  camera.targetTexture = renderTexture;
  if (!camera.Render()) return false;

  cachedTexture.reset();
  // Whole pixels only: a width of 1080.6 gives 1080. The buffer starts empty and is passed to
  // ReadPixels to be filled.
  cachedTexture = RgbPicture{static_cast<int>(std::floor(boundary.width)),
                             static_cast<int>(std::floor(boundary.height)),
                             {}};
  RgbPicture& picture = *cachedTexture;
  const bool read = renderTexture->ReadPixels(boundary, picture.rgb, picture.width, picture.height);
  const std::string path = paths->temporaryCachePath() + "/" + std::string(SharedFileName);
  // A failed read skips the write, so no unfilled buffer reaches the file.
  const bool written =
      read && device->WritePng(path, picture.rgb.data(), picture.width, picture.height);
  // Frees the pixels on success and failure alike; the picture reference above must not be used
  // after this.
  cachedTexture.reset();
  if (!written) {
    // An earlier picture may still lie at the path: sharing it would show the wrong level.
    engine::Log::Error("ImageCapturing: the picture could not be made, nothing is shared: " + path);
    return false;
  }

  // Asked for last, so without a sheet the result is false although the PNG has been written.
  platform::ShareSheet* sheet = devices.Get<platform::ShareSheet>();
  if (!sheet) {
    engine::Log::Error("ImageCapturing: no share sheet, the picture stays at " + path);
    return false;
  }
  sheet->Share({path, "", engine::Tr(ShareSubject), engine::Tr(ShareText), engine::Tr(ShareTitle)});
  return true;
}

}  // namespace game
