#pragma once
// VideoTexture: the render texture a video is drawn into, an asset named by resource path
// ("CrossAds/CrossTVVertical" -> <assets>/CrossAds/CrossTVVertical.json):
//
//   {"renderTexture": {"width": 216, "height": 384, "background": "#3b2f4a"}}
//
// Each decoded frame goes to a streaming texture of the video's own size, which is then drawn
// into the render texture fitted inside it, aspect kept, on the background colour; a frame that
// comes as RGBA at the fitted size (see FittedSize) is copied in as it is, and one that comes
// as RGBA at the texture's own size is shown from the streaming texture itself. Images that
// show the texture (VideoImage) so keep one size whatever video plays.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/render/render_texture.h"
#include "platform/render_device.h"
#include "platform/video.h"

namespace engine {

class VideoTexture {
 public:
  VideoTexture(World& world, int width, int height, Color background);
  ~VideoTexture();
  VideoTexture(const VideoTexture&) = delete;
  VideoTexture& operator=(const VideoTexture&) = delete;

  int width() const { return target_.width(); }
  int height() const { return target_.height(); }
  // What shows the video: the render texture, made (filled with the background) on first use,
  // or the streaming texture while it holds a picture of the texture's size; empty without a
  // device.
  platform::Texture texture();
  // Draws one decoded frame into the texture. False when there is no device or it refused.
  bool Draw(const platform::VideoFrame& frame);
  // The size in pixels a video of this size covers in the texture.
  platform::TextureSize FittedSize(int videoWidth, int videoHeight) const;
  // Fills the texture with the background.
  void Clear();
  RenderTexture& renderTexture() { return target_; }

 private:
  platform::Texture RenderTarget();  // filled with the background when first made

  World& world_;
  RenderTexture target_;
  Color background_;
  platform::Texture cleared_;  // the render texture last filled at its making
  platform::Texture stream_;
  platform::TextureSize streamSize_;
  bool streamRgba_ = false;   // stream_ takes RGBA frames (else YUV ones)
  bool showsStream_ = false;  // stream_ holds the last picture, at the texture's size
  platform::RenderDevice* streamDevice_ = nullptr;
};

// The render textures of a world by resource path. Everyone who asks for the same path while
// the texture lives (players, images) shares one; it goes when the last of them lets it go, so
// it never outlives the objects of its world.
class VideoTextures : public WorldService {
 public:
  explicit VideoTextures(World& world) : world_(world) {}

  // nullptr, after an error line, when the asset is missing or malformed.
  std::shared_ptr<VideoTexture> Get(std::string_view resourcePath);

 private:
  World& world_;
  std::map<std::string, std::weak_ptr<VideoTexture>, std::less<>> live_;
};

}  // namespace engine
