/*
 * Feeds a named video texture to the drawn element, fetching it again only when targetTexture
 * changes and refreshing texture every LateUpdate.
 */
#include "engine/video/video_image.h"

#include "engine/ui/rect_transform.h"
#include "engine/video/video_texture.h"

namespace engine {

VideoTexture* VideoImage::target() {
  if (!loaded_ || loadedPath_ != targetTexture) {
    loaded_ = true;  // a missing asset is reported once, not every frame
    loadedPath_ = targetTexture;
    target_ = world().Service<VideoTextures>().Get(targetTexture);
  }
  return target_.get();
}

void VideoImage::SetNativeSize() {
  VideoTexture* t = target();
  if (!t) return;
  // Scaled by the part shown: a video 640 wide with uvRect.width 0.5 gives 320.
  RectTransform::Of(gameObject())
      .SetSizeDelta({t->width() * uvRect.width, t->height() * uvRect.height});
}

void VideoImage::LateUpdate() {
  VideoTexture* t = target();
  texture = t ? t->texture() : platform::Texture{};
}

}  // namespace engine
