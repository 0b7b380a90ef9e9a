#pragma once
// VideoImage: a RawImage that shows a render texture named by resource path (a VideoTexture),
// so a template can name the texture a VideoPlayer draws into.
#include <memory>
#include <string>

#include "engine/ui/raw_image.h"

namespace engine {

class VideoTexture;

class VideoImage : public RawImage {
 public:
  std::string targetTexture;  // resource path of the render texture shown

  // The render texture, loaded on first use; nullptr when it cannot be loaded.
  VideoTexture* target();
  // Sizes the element's rectangle to the texture's size in pixels.
  void SetNativeSize();

 protected:
  void LateUpdate() override;

 private:
  std::shared_ptr<VideoTexture> target_;
  std::string loadedPath_;
  bool loaded_ = false;
};

}  // namespace engine
