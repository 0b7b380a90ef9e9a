/*
 * Turns a HouseAd into a live UI tree, either a full-screen poster or a bottom strip, and hands
 * back a view of references into it. Both builders start from MakeCanvas, set the root's layer and
 * then hang children from it through MakeChild and AddText. BuildFullScreenAd ends in FitPoster,
 * which works from the view alone and so can be called again when the canvas changes size. The two
 * Prepare functions run the same builders, pass images to the renderer and destroy the tree again.
 */
#include "services/ads/house_ad_views.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace services {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

constexpr Color kInk{0.23f, 0.18f, 0.29f, 1};
constexpr Color kPaper{1, 0.98f, 0.94f, 1};

// A missing colour and one that FromHex rejects both give the fallback; c is used only after a
// successful parse.
Color ColorOr(const std::string& hex, Color fallback) {
  Color c;
  return !hex.empty() && Color::FromHex(hex.c_str(), c) ? c : fallback;
}

GameObject* MakeCanvas(engine::World& world, const char* name, int sortingOrder) {
  GameObject* root = world.CreateObject(name);
  RectTransform::Of(*root);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->sortingOrder = sortingOrder;
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = kPosterSize;
  // The whole 720 x 1280 reference fits every screen shape, so the poster and the banner's art
  // are never cut; on other shapes the canvas is wider or taller than the reference.
  scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
  // A scene change does not remove the ad, so whoever holds the view has to destroy its root, as
  // the Prepare functions do.
  world.KeepAcrossScenes(root);
  return root;
}

GameObject* MakeChild(engine::World& world, const char* name, GameObject& parent, Vec2 position,
                      Vec2 size) {
  GameObject* object = world.CreateObject(name, &parent.transform());
  // The layer is copied once, at creation. A layer set on the parent afterwards does not reach
  // this object, which is why the builders set the root's layer before making any child.
  object->layer = parent.layer;
  auto& rect = RectTransform::Of(*object);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return object;
}

engine::Text* AddText(engine::World& world, const char* name, GameObject& parent, Vec2 position,
                      Vec2 size, const std::string& text, int fontSize, Color color) {
  GameObject* object = MakeChild(world, name, parent, position, size);
  auto* label = object->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->SetColor(color);
  // Labels take no touches, so a tap on the text lands on the button beneath it.
  label->raycastTarget = false;
  return label;
}

}  // namespace

FullScreenAdView BuildFullScreenAd(engine::World& world, const HouseAd& ad, int sortingOrder,
                                   bool rewarded) {
  FullScreenAdView view;
  GameObject* root =
      MakeCanvas(world, rewarded ? "HouseAdRewarded" : "HouseAdInterstitial", sortingOrder);
  root->layer = world.LayerIndex("DontDraw");
  view.root = root;

  // Around the poster the screen shows the poster's own edge colours, plain: its ground, and its
  // top band carried out to the screen's edges. The backdrop takes the touches the poster does
  // not.
  GameObject* backdrop = MakeChild(world, "Backdrop", *root, {}, {});
  RectTransform::Of(*backdrop).Stretch();
  backdrop->AddComponent<engine::Image>()->SetColor(ColorOr(ad.backdrop, kPaper));
  if (ad.headerHeight > 0) {
    GameObject* band = MakeChild(world, "HeaderBand", *root, {}, {});
    auto& rect = RectTransform::Of(*band);
    // Anchored to both top corners with a top pivot, the band is as wide as the canvas at a size
    // delta of 0 and grows downwards. It has no height until FitPoster sets one.
    rect.SetAnchors({0, 1}, {1, 1});
    rect.SetPivot({0.5f, 1});
    auto* image = band->AddComponent<engine::Image>();
    image->SetColor(ColorOr(ad.header, kInk));
    image->raycastTarget = false;
    // Set only for an ad with a header; FitPoster skips the band when this is null.
    view.band = band;
    view.headerHeight = ad.headerHeight;
  }

  GameObject* frame = MakeChild(world, "Poster", *root, {}, kPosterSize);
  view.frame = frame;
  auto* art = frame->AddComponent<engine::Image>();
  art->sprite = ad.picture;
  art->preserveAspect = true;  // never stretched, whatever the art's shape
  view.poster = frame->AddComponent<engine::Button>();

  AddText(world, "Title", *frame, {0, -320}, {640, 90}, ad.title, 64, kInk);
  AddText(world, "Tagline", *frame, {0, -400}, {640, 60}, engine::Tr(ad.tagline), 32, kInk);
  AddText(world, "Action", *frame, {0, -505}, {400, 90},
          engine::Tr(rewarded ? "ads.play" : "ads.install"), 44, kPaper);
  AddText(world, "Badge", *frame, {-300, 560}, {90, 56}, engine::Tr("ads.badge"), 30, kPaper);

  // An interstitial's countdown has the same place and size as the close control. A rewarded ad's
  // wider timer spans x from -210 to 210, which clears the badge ending at -255 and the close
  // control starting at 232.
  view.timer = AddText(world, "Timer", *frame, rewarded ? Vec2{0, 560} : Vec2{280, 560},
                       rewarded ? Vec2{420, 70} : Vec2{96, 96}, "", 36, kPaper);

  GameObject* close = MakeChild(world, "Close", *frame, {280, 560}, {96, 96});
  close->AddComponent<engine::Image>()->sprite = "ads/close";
  view.close = close;
  view.closeButton = close->AddComponent<engine::Button>();
  close->SetActive(false);
  // Has to come last, because it reads root, frame, band and headerHeight from the view.
  FitPoster(view);
  return view;
}

void FitPoster(const FullScreenAdView& view) {
  GameObject* root = view.root.get();
  GameObject* frame = view.frame.get();
  if (!root || !frame) return;
  auto* canvas = root->GetComponent<engine::Canvas>();
  canvas->Place();
  Vec2 size = canvas->size();
  // The smaller ratio lets the whole poster fit, and the floor of 0.01 keeps the scale above zero
  // on a canvas without a size. A 720 x 1560 canvas gives min(1, 1.22) = 1.
  float scale = std::max(0.01f, std::min(size.x / kPosterSize.x, size.y / kPosterSize.y));
  frame->transform().SetLocalScale({scale, scale, 1});
  if (GameObject* band = view.band.get()) {
    // Half of the height the poster leaves over lies above it. On a 720 x 1560 canvas at scale 1
    // that is (1560 - 1280) / 2 = 140, so a header of 200 gives a band of 340, ending level with
    // the header on the poster.
    const float above = (size.y - kPosterSize.y * scale) / 2;
    RectTransform::Of(*band).SetSizeDelta({0, above + view.headerHeight * scale});
  }
}

void PrepareFullScreenAd(engine::World& world, const HouseAd& ad, int sortingOrder) {
  // The view is built, measured and dropped: its sizes are those of the one shown later.
  FullScreenAdView view = BuildFullScreenAd(world, ad, sortingOrder, false);
  if (GameObject* root = view.root.get()) {
    // The picture's size does not depend on the rewarded flag, so the interstitial built here
    // serves both kinds of ad.
    for (auto* image : root->GetComponentsInChildren<engine::Image>())
      if (image->sprite == ad.picture) engine::Renderer::Prepare(*image);
    world.Destroy(root);
  }
}

void PrepareBanner(engine::World& world, const HouseAd& ad, int sortingOrder, float height) {
  BannerView view = BuildBanner(world, ad, sortingOrder, height);
  if (GameObject* root = view.root.get()) {
    engine::Renderer::PrepareAll(*root);
    world.Destroy(root);
  }
}

BannerView BuildBanner(engine::World& world, const HouseAd& ad, int sortingOrder, float height) {
  BannerView view;
  GameObject* root = MakeCanvas(world, "HouseAdBanner", sortingOrder);
  root->layer = world.LayerIndex("DontDraw");
  view.root = root;

  GameObject* strip = MakeChild(world, "Banner", *root, {}, {});
  auto& rect = RectTransform::Of(*strip);
  // Pinned to both bottom corners with a bottom pivot: a size delta of 0 in x means the full
  // canvas width, and the strip rises from the lower edge.
  rect.SetAnchors({0, 0}, {1, 0});
  rect.SetPivot({0.5f, 0});
  rect.SetSizeDelta({0, height});
  rect.SetAnchoredPosition({0, 0});
  strip->AddComponent<engine::Image>()->SetColor({0.98f, 0.93f, 0.8f, 1});
  view.button = strip->AddComponent<engine::Button>();

  // The art's box follows the height: 100 gives 720 x 100, the full reference width.
  GameObject* art = MakeChild(world, "Art", *strip, {}, {height * 7.2f, height});
  auto* image = art->AddComponent<engine::Image>();
  // An ad without banner art shows its full-screen picture instead, fitted whole into the box by
  // preserveAspect.
  image->sprite = ad.banner.empty() ? ad.picture : ad.banner;
  image->preserveAspect = true;
  image->raycastTarget = false;

  // The texts sit between the art's icon and its button: the name, the "Ad" label beside it, and
  // the tagline below, wrapped to two lines when it is long, so neither is drawn tiny on a short
  // landscape strip.
  AddText(world, "Title", *strip, {30, height * 0.24f}, {320, height * 0.36f}, ad.title, 32, kInk);
  // Ends at x = -138, just left of the title, which starts at -130. These x values are fixed; only
  // the vertical ones follow the height.
  AddText(world, "Badge", *strip, {-200, height * 0.24f}, {124, height * 0.3f},
          engine::Tr("ads.badge"), 24, kInk);
  // At a height of 100 this spans y from -46 to 4, under a title spanning 6 to 42, and its left
  // edge at -262 lines up with the badge's.
  engine::Text* tagline = AddText(world, "Tagline", *strip, {-34, -height * 0.21f},
                                  {456, height * 0.5f}, engine::Tr(ad.tagline), 24, kInk);
  tagline->wrap = true;
  return view;
}

}  // namespace services
