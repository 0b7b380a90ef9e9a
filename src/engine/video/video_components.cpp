/*
 * Builds the video components from template fields and registers their loaders. Both loaders check
 * the field names before adding a component, then share ReadTargetTexture, so a bad texture path
 * shows up at load and not at first use.
 */
#include "engine/video/video_components.h"

#include "engine/assets/template_fields.h"
#include "engine/assets/template_support.h"
#include "engine/video/video_image.h"
#include "engine/video/video_player.h"
#include "engine/video/video_texture.h"

namespace engine {
namespace {

using nlohmann::json;

void ReadTargetTexture(GameObject& o, const json& f, std::string& out, TemplateContext& ctx) {
  // Get is called only to see whether it returns something; the component keeps just the path. An
  // empty path skips the lookup and is no fault.
  if (ReadField(f, "targetTexture", out, ctx) && !out.empty() &&
      !o.world().Service<VideoTextures>().Get(out))
    ctx.Fail("render texture not found: \"" + out + "\"");
}

Component* LoadVideoPlayer(GameObject& o, const json& f, TemplateContext& ctx) {
  if (!CheckFields(f, {"targetTexture", "url"}, ctx)) return nullptr;
  auto* player = o.AddComponent<VideoPlayer>();
  ReadTargetTexture(o, f, player->targetTexture, ctx);
  ReadField(f, "url", player->url, ctx);
  return player;
}

Component* LoadVideoImage(GameObject& o, const json& f, TemplateContext& ctx) {
  if (!CheckFields(f, {"targetTexture", "color", "raycastTarget"}, ctx)) return nullptr;
  auto* image = o.AddComponent<VideoImage>();
  ReadTargetTexture(o, f, image->targetTexture, ctx);
  // Starts from the present colour and goes through SetColor, as the member itself is private to
  // Graphic.
  Color color = image->color();
  if (ReadField(f, "color", color, ctx)) image->SetColor(color);
  ReadField(f, "raycastTarget", image->raycastTarget, ctx);
  return image;
}

}  // namespace

void RegisterVideoComponents(ComponentRegistry& registry) {
  registry.Register("VideoPlayer", WithEnabled(LoadVideoPlayer));
  registry.Register("VideoImage", WithEnabled(LoadVideoImage));
}

}  // namespace engine
