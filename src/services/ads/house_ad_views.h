#pragma once
// The house ads on screen, made of engine UI components on a top-most canvas: a full-screen
// poster (interstitial or rewarded video) and a bottom banner. Both lie on the "DontDraw" layer
// and take every pointer hit under them, so nothing of the game below reacts to a touch there.
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "services/ads/house_ad_catalogue.h"

namespace services {

struct FullScreenAdView {
  engine::Ref<engine::GameObject> root;
  engine::Ref<engine::GameObject> frame;  // the 720 x 1280 poster, scaled to fit the screen
  engine::Ref<engine::GameObject> band;   // the poster's top band carried to the screen's edges
  float headerHeight = 0;                 // that band's height on the poster
  engine::Ref<engine::Text> timer;        // seconds until close (interstitial) or reward
  engine::Ref<engine::GameObject> close;  // the close control, inactive until it may be used
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Button> poster;  // a click on the ad
};

struct BannerView {
  engine::Ref<engine::GameObject> root;
  engine::Ref<engine::Button> button;
};

// Poster size in reference pixels.
inline constexpr engine::Vec2 kPosterSize{720, 1280};

FullScreenAdView BuildFullScreenAd(engine::World& world, const HouseAd& ad, int sortingOrder,
                                   bool rewarded);
BannerView BuildBanner(engine::World& world, const HouseAd& ad, int sortingOrder, float height);
// Scales the poster so all of it fits the canvas, as large as it can be, and carries its top
// band out to the screen's top and sides.
void FitPoster(const FullScreenAdView& view);
// Has the render device make the ad's full-screen pictures ahead, at the size they will be
// drawn at, so that showing it does not rasterise a screen of pixels in that frame.
void PrepareFullScreenAd(engine::World& world, const HouseAd& ad, int sortingOrder);
// The same for a banner's art, at the size BuildBanner draws it.
void PrepareBanner(engine::World& world, const HouseAd& ad, int sortingOrder, float height);

}  // namespace services
