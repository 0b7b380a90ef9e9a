#pragma once
// ImageCapturing: the picture of a solved level for sharing. It renders the capture camera into
// a screen-size target after the frame has been drawn and writes the pixels as a PNG file to the
// temporary cache.
#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"

namespace game {

class ImageCapturing : public engine::Component {
 public:
  static constexpr std::string_view SharedFileName = "shared img.png";

  std::shared_ptr<engine::RenderTexture> renderTexture;  // made at creation, screen-size
  engine::Ref<engine::Camera> captureCamera;             // the camera drawn for the picture

  // Starts the capture of `rect` (screen pixels) at the end of this frame.
  void TakeLevelScreenshot(engine::Rect rect);
  engine::Routine IEOnImageCaptureRequest(engine::Rect boundary);

 protected:
  void Awake() override;
};

}  // namespace game
