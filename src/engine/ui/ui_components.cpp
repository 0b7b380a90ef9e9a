/*
 * Binds the fields of a JSON template to the UI components. Constant tables pair field names with
 * a member, a getter and setter, or a reader function for values that need more than a plain copy,
 * and RegisterUiComponents enters the tables in the registry under the component names. A reader
 * gets the component, the JSON object, the key and the template context; it writes to the
 * component directly and reports a bad value through ctx.Fail. Order inside a table matters where
 * one field overwrites or depends on another, as in the RectTransform and Text tables.
 */
#include "engine/ui/ui_components.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/assets/field_table.h"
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

// A name's index here is its TextAnchor value, because the "alignment" reader casts the index to
// the enum. Keep both in the same order: "MiddleLeft" is at index 3, as TextAnchor::MiddleLeft is
// 3.
constexpr std::array<std::string_view, 9> kAnchorNames = {
    "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};

// The fields every graphic reads.
template <class T>
FieldOf<T> GraphicColor() {
  // The accessors belong to Graphic, so T must derive from it. The colour goes through SetColor,
  // not straight into a member.
  return Property<T>("color", &Graphic::color, &Graphic::SetColor);
}

// A layout value of the rectangle.
FieldOf<RectTransform> Layout(std::string_view name, Vec2 (RectTransform::*get)() const,
                              void (RectTransform::*set)(Vec2)) {
  return Property<RectTransform>(name, get, set);
}

// Read in this order: the offsets are derived from the fields before them.
const FieldTable<RectTransform> kRectTransformFields = {
    Layout("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin),
    Layout("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax),
    Layout("pivot", &RectTransform::pivot, &RectTransform::SetPivot),
    Layout("anchoredPosition", &RectTransform::anchoredPosition,
           &RectTransform::SetAnchoredPosition),
    Layout("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta),
    Layout("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin),
    Layout("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax),
};

const FieldTable<Image> kImageFields = {
    GraphicColor<Image>(),
    {"raycastTarget", &Image::raycastTarget},
    {"preserveAspect", &Image::preserveAspect},
    {"coverAspect", &Image::coverAspect},
    {"sprite",
     [](Image& image, const json& f, std::string_view key, TemplateContext& ctx) {
       // The name is stored first and looked up after. An empty name skips the lookup, so an image
       // without a picture is accepted.
       if (ReadField(f, key, image.sprite, ctx) && !image.sprite.empty() &&
           ctx.PictureFile(image.sprite).empty())
         ctx.Fail("picture not found: \"" + image.sprite + "\"");
     }},
};

const FieldTable<RayBurst> kRayBurstFields = {
    GraphicColor<RayBurst>(),
    {"raycastTarget", &RayBurst::raycastTarget},
    {"rays", &RayBurst::rays, AtLeastOne()},
    {"bands", &RayBurst::bands, AtLeastOne()},
    {"fill", &RayBurst::fill, Fraction()},
    {"middleAt", &RayBurst::middleAt, Fraction()},
    {"centre", &RayBurst::centre},
    {"middle", &RayBurst::middle},
    {"rim", &RayBurst::rim},
};

const FieldTable<RawImage> kRawImageFields = {
    GraphicColor<RawImage>(),
    {"raycastTarget", &RawImage::raycastTarget},
    {"uvRect",
     [](RawImage& raw, const json& f, std::string_view key, TemplateContext& ctx) {
       auto it = f.find(key);
       // An absent field leaves uvRect as it was, which is the whole texture on a new RawImage.
       if (it == f.end()) return;
       // The tests run left to right, so the size and the elements are looked at only once the
       // value is known to be an array.
       if (!it->is_array() || it->size() != 4 ||
           !std::all_of(it->begin(), it->end(), [](const json& n) { return n.is_number(); })) {
         ctx.Fail("field \"uvRect\" must be [x, y, width, height]");
         return;
       }
       // For example, [0, 0, 0.5, 1] shows the left half of the texture.
       raw.uvRect = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                     (*it)[3].get<float>()};
     }},
};

const FieldTable<Text> kTextFields = {
    GraphicColor<Text>(),
    {"raycastTarget", &Text::raycastTarget},
    {"text", &Text::text},
    // A text of the string catalogue, in the player's language.
    {"key",
     [](Text& text, const json& f, std::string_view key, TemplateContext& ctx) {
       // Comes after "text" in the table, so a non-empty key replaces a literal text given beside
       // it. Only the translated string is kept, not the key, so the label holds the language in
       // use at loading.
       if (std::string name; ReadField(f, key, name, ctx) && !name.empty()) text.text = Tr(name);
     }},
    {"wrap", &Text::wrap},
    {"shrinkToFit", &Text::shrinkToFit},
    {"fontSize",
     [](Text& text, const json& f, std::string_view key, TemplateContext& ctx) {
       if (ReadField(f, key, text.fontSize, ctx) && text.fontSize <= 0)
         ctx.Fail("field \"fontSize\" must be positive");
     }},
    {"alignment",
     [](Text& text, const json& f, std::string_view key, TemplateContext& ctx) {
       std::string name;
       // Without this return, a template that gives no alignment would go on to look up an empty
       // name and fail.
       if (!ReadField(f, key, name, ctx)) return;
       auto it = std::find(kAnchorNames.begin(), kAnchorNames.end(), name);
       // The match is exact, including case: "LowerRight" gives index 8, while "lowerright" is a
       // fault.
       if (it == kAnchorNames.end())
         ctx.Fail("unknown alignment \"" + name + "\"");
       else
         text.alignment = static_cast<TextAnchor>(it - kAnchorNames.begin());
     }},
    {"font",
     [](Text& text, const json& f, std::string_view key, TemplateContext& ctx) {
       std::string font;
       // An empty name keeps the font already set; a Text whose font is empty uses the default
       // font file.
       if (!ReadField(f, key, font, ctx) || font.empty()) return;
       // The component holds the file that was found, not the name written in the template.
       text.font = FontFile(text.world(), font);
       if (text.font.empty()) ctx.Fail("font not found: \"" + font + "\"");
     }},
};

const FieldTable<CanvasGroup> kCanvasGroupFields = {
    Property<CanvasGroup>("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha),
    {"interactable", &CanvasGroup::interactable},
    {"blocksRaycasts", &CanvasGroup::blocksRaycasts},
};

const FieldTable<Button> kButtonFields = {
    {"interactable", &Button::interactable},
};

const FieldTable<Canvas> kCanvasFields = {
    {"sortingOrder", &Canvas::sortingOrder},
    {"overrideSorting", &Canvas::overrideSorting},
    {"planeDistance", &Canvas::planeDistance},
    {"worldCamera", &Canvas::worldCamera},
};

// Choice pairs each accepted spelling with its enum value, so a new mode can be named in a
// template only once its pair is added here.
const FieldTable<CanvasScaler> kCanvasScalerFields = {
    Choice<CanvasScaler>("uiScaleMode", &CanvasScaler::uiScaleMode,
                         {{"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize},
                          {"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize}}),
    Choice<CanvasScaler>("screenMatchMode", &CanvasScaler::screenMatchMode,
                         {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
                          {"Expand", CanvasScaler::ScreenMatchMode::Expand}}),
    {"referenceResolution", &CanvasScaler::referenceResolution},
    {"matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight, Fraction()},
    {"scaleFactor", &CanvasScaler::scaleFactor, Positive()},
};

}  // namespace

void RegisterUiComponents(ComponentRegistry& registry) {
  // Of returns the RectTransform the object already has and adds one only if there is none, so the
  // fields land on the existing rectangle.
  RegisterTable<RectTransform>(
      registry, "RectTransform", kRectTransformFields,
      [](GameObject& o, TemplateContext&) { return &RectTransform::Of(o); });
  RegisterTable(registry, "Image", kImageFields);
  RegisterTable(registry, "RawImage", kRawImageFields);
  RegisterTable(registry, "RayBurst", kRayBurstFields);
  RegisterTable(registry, "Text", kTextFields);
  RegisterTable(registry, "CanvasGroup", kCanvasGroupFields);
  RegisterTable(registry, "Button", kButtonFields);
  RegisterTable(registry, "Canvas", kCanvasFields);
  RegisterTable(registry, "CanvasScaler", kCanvasScalerFields);
  // There are no fields to read, and the type is spelled out because an empty list gives nothing
  // to deduce it from.
  RegisterTable<RectMask2D>(registry, "RectMask2D", {});
}

}  // namespace engine
