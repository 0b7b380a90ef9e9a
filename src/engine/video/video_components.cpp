/*
 * Binds template fields to VideoPlayer and VideoImage, one table each, with a shared reader for
 * the texture path that both components name.
 */
#include "engine/video/video_components.h"

#include "engine/assets/field_table.h"
#include "engine/assets/template_fields.h"
#include "engine/video/video_image.h"
#include "engine/video/video_player.h"
#include "engine/video/video_texture.h"

namespace engine {
namespace {

using nlohmann::json;

// Loads the texture as soon as the path is read, so a bad path fails with the template instead of
// at first use. An empty path is not looked up.
void ReadTargetTexture(GameObject& o, const json& f, std::string& out, TemplateContext& ctx) {
  if (ReadField(f, "targetTexture", out, ctx) && !out.empty() &&
      !o.world().Service<VideoTextures>().Get(out))
    ctx.Fail("render texture not found: \"" + out + "\"");
}

template <class T>
FieldOf<T> TargetTexture() {
  // Works for a component type that has a targetTexture string, which ReadTargetTexture fills in
  // place.
  return {"targetTexture", [](T& c, const json& f, std::string_view, TemplateContext& ctx) {
            ReadTargetTexture(c.gameObject(), f, c.targetTexture, ctx);
          }};
}

const FieldTable<VideoPlayer> kVideoPlayerFields = {
    TargetTexture<VideoPlayer>(),
    {"url", &VideoPlayer::url},
};

const FieldTable<VideoImage> kVideoImageFields = {
    TargetTexture<VideoImage>(),
    Property<VideoImage>("color", &VideoImage::color, &VideoImage::SetColor),
    {"raycastTarget", &VideoImage::raycastTarget},
};

}  // namespace

void RegisterVideoComponents(ComponentRegistry& registry) {
  RegisterTable(registry, "VideoPlayer", kVideoPlayerFields);
  RegisterTable(registry, "VideoImage", kVideoImageFields);
}

}  // namespace engine
