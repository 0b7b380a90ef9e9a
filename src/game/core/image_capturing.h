#pragma once
// ImageCapturing: the picture of a solved level for sharing. After the frame has been drawn it
// renders the capture camera into a screen-size target, reads the pixels as 24-bit RGB, writes
// them as a PNG file to the temporary cache and opens the share sheet with it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"

namespace game {

// Pixels read back from a render target: 24-bit RGB, top row first.
struct RgbPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

class ImageCapturing : public engine::Component {
 public:
  static constexpr std::string_view SharedFileName = "shared img.png";
  // The share sheet's subject, message and title: keys of the string catalogue.
  static constexpr std::string_view ShareSubject = "share.subject";
  static constexpr std::string_view ShareText = "share.text";
  static constexpr std::string_view ShareTitle = "share.title";
  static constexpr float SmallestSide = 64;  // pixels; a smaller capture is not shared

  std::optional<RgbPicture> cachedTexture;               // the picture being encoded
  std::shared_ptr<engine::RenderTexture> renderTexture;  // screen-size, made at creation
  engine::Ref<engine::Camera> captureCamera;             // the camera drawn for the picture

  // Starts the capture of `rect` (screen pixels, origin lower-left) at the end of this frame.
  void TakeLevelScreenshot(engine::Rect rect);
  engine::Routine IEOnImageCaptureRequest(engine::Rect boundary);

 protected:
  void Awake() override;

 private:
  // Remakes the target when the screen has been resized since it was made, so the picture is
  // laid out as the screen shows it.
  void FitTargetToScreen();
  // Renders, reads, writes and shares; false when it stopped on a fault (already logged).
  bool CaptureAndShare(engine::Camera& camera, engine::Rect boundary);
};

}  // namespace game
