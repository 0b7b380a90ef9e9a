/*
 * Builds UI components from the JSON fields of a template and registers one loader per component
 * name. A loader first runs CheckFields on its list of field names and returns nullptr, with
 * nothing added, when that fails. It then adds the component and reads the fields over its
 * defaults, so a field left out keeps the default. Bad values are reported through ctx.Fail. The
 * graphic loaders share ReadGraphic for colour and raycastTarget.
 */
#include "engine/ui/ui_components.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/assets/template_fields.h"
#include "engine/assets/template_support.h"
#include "engine/render/camera.h"
#include "engine/render/ray_burst.h"
#include "engine/text/strings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

using nlohmann::json;

// Must keep the order of TextAnchor, because LoadText casts a position in this array straight to
// the enum.
constexpr std::array<std::string_view, 9> kAnchorNames = {
    "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};

void ReadGraphic(const json& f, Graphic& g, TemplateContext& ctx) {
  // The colour is reachable only through a setter, so it is read into a local copy and stored when
  // ReadField returns true.
  Color color = g.color();
  if (ReadField(f, "color", color, ctx)) g.SetColor(color);
  ReadField(f, "raycastTarget", g.raycastTarget, ctx);
}

Component* LoadRectTransform(GameObject& o, const json& f, TemplateContext& ctx) {
  if (!CheckFields(f,
                   {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta", "offsetMin",
                    "offsetMax"},
                   ctx))
    return nullptr;
  // Of reuses a RectTransform the object already has, so loading this component adjusts it instead
  // of adding a second one.
  RectTransform& rt = RectTransform::Of(o);
  Vec2 v;
  // The assignment yields v itself, so ReadField gets a variable that already holds the present
  // value. The fields are applied in this fixed order, whatever their order in the template.
  if (ReadField(f, "anchorMin", v = rt.anchorMin(), ctx)) rt.SetAnchorMin(v);
  if (ReadField(f, "anchorMax", v = rt.anchorMax(), ctx)) rt.SetAnchorMax(v);
  if (ReadField(f, "pivot", v = rt.pivot(), ctx)) rt.SetPivot(v);
  if (ReadField(f, "anchoredPosition", v = rt.anchoredPosition(), ctx)) rt.SetAnchoredPosition(v);
  if (ReadField(f, "sizeDelta", v = rt.sizeDelta(), ctx)) rt.SetSizeDelta(v);
  // The offsets come last because they recompute size and position from the anchors and pivot set
  // above, and so win over sizeDelta and anchoredPosition. With size 100, pivot 0.5 and position
  // 0, offsetMin 10 gives size 40 at 30; offsetMax 60 then gives size 50 at 35, which spans 10 to
  // 60.
  if (ReadField(f, "offsetMin", v = rt.offsetMin(), ctx)) rt.SetOffsetMin(v);
  if (ReadField(f, "offsetMax", v = rt.offsetMax(), ctx)) rt.SetOffsetMax(v);
  return &rt;
}

Component* LoadImage(GameObject& o, const json& f, TemplateContext& ctx) {
  if (!CheckFields(f, {"sprite", "color", "raycastTarget", "preserveAspect", "coverAspect"}, ctx))
    return nullptr;
  auto* image = o.AddComponent<Image>();
  ReadGraphic(f, *image, ctx);
  ReadField(f, "preserveAspect", image->preserveAspect, ctx);
  ReadField(f, "coverAspect", image->coverAspect, ctx);
  // An empty sprite is valid, a plain rectangle, and skips the lookup; a path that is given must
  // lead to a picture already at load.
  if (ReadField(f, "sprite", image->sprite, ctx) && !image->sprite.empty() &&
      ctx.PictureFile(image->sprite).empty())
    ctx.Fail("picture not found: \"" + image->sprite + "\"");
  return image;
}

Component* LoadRayBurst(GameObject& o, const json& f, TemplateContext& ctx) {
  if (!CheckFields(f,
                   {"color", "raycastTarget", "rays", "fill", "centre", "middle", "middleAt", "rim",
                    "bands"},
                   ctx))
    return nullptr;
  auto* rays = o.AddComponent<RayBurst>();
  ReadGraphic(f, *rays, ctx);
  // The range checks run only on values the template gives; the component's defaults are not
  // tested.
  if (ReadField(f, "rays", rays->rays, ctx) && rays->rays < 1)
    ctx.Fail("field \"rays\" must be 1 or more");
  if (ReadField(f, "bands", rays->bands, ctx) && rays->bands < 1)
    ctx.Fail("field \"bands\" must be 1 or more");
  // Both ends, 0 and 1, are accepted. Negating the whole range also turns away NaN, for which each
  // comparison is false.
  if (ReadField(f, "fill", rays->fill, ctx) && !(rays->fill >= 0 && rays->fill <= 1))
    ctx.Fail("field \"fill\" must be within 0..1");
  if (ReadField(f, "middleAt", rays->middleAt, ctx) &&
      !(rays->middleAt >= 0 && rays->middleAt <= 1))
    ctx.Fail("field \"middleAt\" must be within 0..1");
  ReadField(f, "centre", rays->centre, ctx);
  ReadField(f, "middle", rays->middle, ctx);
  ReadField(f, "rim", rays->rim, ctx);
  return rays;
}

Component* LoadRawImage(GameObject& o, const json& f, TemplateContext& ctx) {
  if (!CheckFields(f, {"color", "raycastTarget", "uvRect"}, ctx)) return nullptr;
  auto* raw = o.AddComponent<RawImage>();
  ReadGraphic(f, *raw, ctx);
  if (auto it = f.find("uvRect"); it != f.end()) {
    // The size is tested before the elements, and both before the indexing below, which relies on
    // four numbers being there. For example, [0, 0, 0.5, 1] shows the left half of the texture.
    if (!it->is_array() || it->size() != 4 ||
        !std::all_of(it->begin(), it->end(), [](const json& n) { return n.is_number(); })) {
      ctx.Fail("field \"uvRect\" must be [x, y, width, height]");
    } else {
      raw->uvRect = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                     (*it)[3].get<float>()};
    }
  }
  return raw;
}

Component* LoadText(GameObject& o, const json& f, TemplateContext& ctx) {
  if (!CheckFields(f,
                   {"text", "key", "fontSize", "color", "alignment", "font", "wrap", "shrinkToFit",
                    "raycastTarget"},
                   ctx))
    return nullptr;
  auto* text = o.AddComponent<Text>();
  ReadGraphic(f, *text, ctx);
  // Read before key, so when a template has both, the catalogue string replaces this one; an empty
  // key leaves it alone.
  ReadField(f, "text", text->text, ctx);
  // A text of the string catalogue, in the player's language.
  if (std::string key; ReadField(f, "key", key, ctx) && !key.empty()) text->text = Tr(key);
  ReadField(f, "wrap", text->wrap, ctx);
  ReadField(f, "shrinkToFit", text->shrinkToFit, ctx);
  if (ReadField(f, "fontSize", text->fontSize, ctx) && text->fontSize <= 0)
    ctx.Fail("field \"fontSize\" must be positive");
  std::string name;
  if (ReadField(f, "alignment", name, ctx)) {
    // The position found is the enum value: "LowerLeft" is at index 6, which is
    // TextAnchor::LowerLeft.
    auto it = std::find(kAnchorNames.begin(), kAnchorNames.end(), name);
    if (it == kAnchorNames.end())
      ctx.Fail("unknown alignment \"" + name + "\"");
    else
      text->alignment = static_cast<TextAnchor>(it - kAnchorNames.begin());
  }
  // Read into a local because text->font holds the resolved file, not the template's name. An
  // empty name leaves text->font empty, so fontFile() falls back to the default.
  std::string font;
  if (ReadField(f, "font", font, ctx) && !font.empty()) {
    text->font = FontFile(o.world(), font);
    if (text->font.empty()) ctx.Fail("font not found: \"" + font + "\"");
  }
  return text;
}

Component* LoadCanvasGroup(GameObject& o, const json& f, TemplateContext& ctx) {
  if (!CheckFields(f, {"alpha", "interactable", "blocksRaycasts"}, ctx)) return nullptr;
  auto* group = o.AddComponent<CanvasGroup>();
  // Alpha goes through its accessors, while the two flags below are plain members filled in place.
  float alpha = group->alpha();
  if (ReadField(f, "alpha", alpha, ctx)) group->SetAlpha(alpha);
  ReadField(f, "interactable", group->interactable, ctx);
  ReadField(f, "blocksRaycasts", group->blocksRaycasts, ctx);
  return group;
}

Component* LoadButton(GameObject& o, const json& f, TemplateContext& ctx) {
  if (!CheckFields(f, {"interactable"}, ctx)) return nullptr;
  auto* button = o.AddComponent<Button>();
  ReadField(f, "interactable", button->interactable, ctx);
  return button;
}

Component* LoadCanvas(GameObject& o, const json& f, TemplateContext& ctx) {
  if (!CheckFields(f, {"sortingOrder", "planeDistance", "worldCamera", "overrideSorting"}, ctx))
    return nullptr;
  auto* canvas = o.AddComponent<Canvas>();
  ReadField(f, "sortingOrder", canvas->sortingOrder, ctx);
  ReadField(f, "overrideSorting", canvas->overrideSorting, ctx);
  ReadField(f, "planeDistance", canvas->planeDistance, ctx);
  // The camera is another component, not a plain value, so it is read with ReadReference.
  ReadReference(f, "worldCamera", canvas->worldCamera, ctx);
  return canvas;
}

Component* LoadCanvasScaler(GameObject& o, const json& f, TemplateContext& ctx) {
  if (!CheckFields(f,
                   {"uiScaleMode", "screenMatchMode", "referenceResolution", "matchWidthOrHeight",
                    "scaleFactor"},
                   ctx))
    return nullptr;
  auto* scaler = o.AddComponent<CanvasScaler>();
  // Shared by both mode fields. Each block looks at it only after its own ReadField succeeds, so a
  // uiScaleMode left in it is not taken for a screenMatchMode.
  std::string mode;
  if (ReadField(f, "uiScaleMode", mode, ctx)) {
    if (mode == "ScaleWithScreenSize")
      scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    else if (mode == "ConstantPixelSize")
      scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    else
      ctx.Fail("unknown uiScaleMode \"" + mode + "\"");
  }
  if (ReadField(f, "screenMatchMode", mode, ctx)) {
    if (mode == "MatchWidthOrHeight")
      scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    else if (mode == "Expand")
      scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    else
      ctx.Fail("unknown screenMatchMode \"" + mode + "\"");
  }
  ReadField(f, "referenceResolution", scaler->referenceResolution, ctx);
  if (ReadField(f, "matchWidthOrHeight", scaler->matchWidthOrHeight, ctx) &&
      (scaler->matchWidthOrHeight < 0 || scaler->matchWidthOrHeight > 1))
    ctx.Fail("field \"matchWidthOrHeight\" must be within 0..1");
  // Zero is refused here, unlike in matchWidthOrHeight, where both 0 and 1 are allowed.
  if (ReadField(f, "scaleFactor", scaler->scaleFactor, ctx) && !(scaler->scaleFactor > 0))
    ctx.Fail("field \"scaleFactor\" must be positive");
  return scaler;
}

}  // namespace

// The strings are the component names the loaders are registered under; renaming one breaks
// templates that use it. A new component needs its loader added here.
void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Register("RectTransform", WithEnabled(LoadRectTransform));
  registry.Register("Image", WithEnabled(LoadImage));
  registry.Register("RawImage", WithEnabled(LoadRawImage));
  registry.Register("RayBurst", WithEnabled(LoadRayBurst));
  registry.Register("Text", WithEnabled(LoadText));
  registry.Register("CanvasGroup", WithEnabled(LoadCanvasGroup));
  registry.Register("Button", WithEnabled(LoadButton));
  registry.Register("Canvas", WithEnabled(LoadCanvas));
  registry.Register("CanvasScaler", WithEnabled(LoadCanvasScaler));
  // The mask has no fields of its own, hence the empty list. The return type is spelled out
  // because nullptr and RectMask2D* would not deduce to one type.
  registry.Register("RectMask2D", WithEnabled([](GameObject& o, const json& f,
                                                 TemplateContext& ctx) -> Component* {
                      if (!CheckFields(f, {}, ctx)) return nullptr;
                      return o.AddComponent<RectMask2D>();
                    }));
}

}  // namespace engine
