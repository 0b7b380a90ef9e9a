// The house ads as a player sees them, drawn by the engine's renderer on the offscreen SDL
// device: the poster covers the game, the banner sits at the bottom, and both draw above it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backends/sdl/sdl_system.h"
#include "backends/sdl/software/software_render_device.h"
#include "engine/assets/assets.h"
#include "engine/render/camera.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ads_support.h"
#include "services/ads/house_ad_network.h"
#include "support/offscreen.h"

namespace ads_test {
namespace {

using testing_app::Rgb;

// Puts a green game screen under the ads, so a test can tell from one pixel whether the game shows
// through. The drawing is real, on an offscreen device, and the catalogue is the shipped one.
class HouseAdRenderTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 360, kHeight = 640;  // half the reference size

  void SetUp() override {
    ASSERT_TRUE(sdl_.ok()) << sdl_.error();
    device_ = backends::sdl::SoftwareRenderDevice::CreateOffscreen(kWidth, kHeight);
    ASSERT_TRUE(device_);
    world_.screen() = {kWidth, kHeight, 96};
    world_.Service<engine::Assets>().SetRoot(GAME_TEST_ASSET_DIR);
    world_.Service<engine::RenderContext>().device = device_.get();
    auto* camera = world_.CreateObject("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().SetLocalPosition({0, 0, -10});
    camera->AddComponent<engine::Camera>()->backgroundColor = {0, 0, 0, 1};
    // The game's own canvas: a pure green screen.
    auto* canvas = world_.CreateObject("Game Canvas");
    engine::RectTransform::Of(*canvas);
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 100;
    // Scales by height alone: 640 rows against the reference 1280 give a factor of 0.5, so
    // reference sizes are halved in the picture.
    canvas->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 1;
    auto* fill = world_.CreateObject("Fill", &canvas->transform());
    engine::RectTransform::Of(*fill).Stretch();
    fill->AddComponent<engine::Image>()->SetColor({0, 1, 0, 1});

    services::HouseAdSettings settings;
    // Loads need no waiting, only a few frames to be answered and shown.
    settings.loadLatency = 0;
    settings.seed = 1;
    settings.catalogue =
        services::LoadHouseAdCatalogue(std::string(GAME_TEST_ASSET_DIR) + "/ads/house_ads.json");
    network_ = services::HouseAdNetwork::Create(world_, settings);
    network_->SetConsent(true);
  }
  // Takes the device out of the context before the members are destroyed.
  void TearDown() override { world_.Service<engine::RenderContext>().device = nullptr; }

  // Steps the world by one frame before drawing, so each call also moves loads and ads along. At()
  // reads the last picture again without a new frame.
  Rgb Draw(int x, int y) {
    world_.Frame(kStep);
    engine::Renderer::Render(world_, *device_);
    EXPECT_TRUE(device_->ReadPixels(picture_.rgb, picture_.width, picture_.height));
    // An optional look at the picture: GAME_ADS_RENDER_PNG=/tmp/ad.png
    if (const char* out = std::getenv("GAME_ADS_RENDER_PNG"))
      device_->WritePng(out, picture_.rgb.data(), picture_.width, picture_.height);
    return At(x, y);
  }
  Rgb At(int x, int y) const { return picture_.at(x, y); }
  static bool IsGreen(Rgb c) { return c.r < 30 && c.g > 220 && c.b < 30; }

  // Members are destroyed from the last to the first, so the device outlives the world that draws
  // on it and SDL outlives the device.
  backends::sdl::SdlSystem sdl_{backends::sdl::VideoMode::Offscreen};
  std::unique_ptr<backends::sdl::SdlRenderDevice> device_;
  engine::World world_;
  std::shared_ptr<services::HouseAdNetwork> network_;
  testing_app::Picture picture_;
};

TEST_F(HouseAdRenderTest, TheBannerDrawsAtTheBottomAboveTheGame) {
  network_->LoadBanner(platform::BannerSize::Smart, platform::BannerPosition::Bottom);
  EXPECT_TRUE(IsGreen(Draw(180, 320)));
  // Called for its frame alone, to give the banner time to appear.
  Draw(0, 0);
  Rgb bottom = Draw(180, kHeight - 10);  // 100 reference pixels are 50 here
  EXPECT_FALSE(IsGreen(bottom));
  // Rows count from the top: the banner fills the last 50, from 590 on, so row 630 above is inside
  // it and row 580 still belongs to the game.
  EXPECT_TRUE(IsGreen(At(180, kHeight - 60)));
}

TEST_F(HouseAdRenderTest, ThePosterCoversTheWholeGame) {
  world_.Frame(kStep);
  network_->LoadInterstitial();
  for (int i = 0; i < 3; ++i) world_.Frame(kStep);
  ASSERT_TRUE(network_->IsInterstitialReady());
  network_->ShowInterstitial();
  Draw(0, 0);
  // Samples every 40 pixels, 16 rows by 9 columns, so a gap at an edge of the poster would leave a
  // green point.
  for (int y = 5; y < kHeight; y += 40)
    for (int x = 5; x < kWidth; x += 40) EXPECT_FALSE(IsGreen(At(x, y))) << x << "," << y;
  // The top band of the poster is the dark ink colour #3b2f4a.
  Rgb band = At(180, 20);
  // The margin of 12 for each channel leaves room for scaling and filtering: red may lie between
  // 47 and 71.
  EXPECT_NEAR(band.r, 0x3b, 12);
  EXPECT_NEAR(band.g, 0x2f, 12);
  EXPECT_NEAR(band.b, 0x4a, 12);
}

}  // namespace
}  // namespace ads_test
