// The promotion playing in a headless screenshot: the game's frame runner on SDL's offscreen
// software renderer, the overlay from the real templates and a cached MP4 decoded by FFmpeg.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/frame_runner.h"
#include "backends/sdl/sdl_system.h"
#include "backends/sdl/software/software_render_device.h"
#include "overlay_scene.h"
#include "support/offscreen.h"

namespace {

namespace fs = std::filesystem;

using testing_app::Near;
using testing_app::Picture;

TEST(CrossPromoScreenshotTest, DecodedFrameOfTheCachedVideoAppearsInTheScreenshot) {
  if (crosstest::RedVideo().empty()) GTEST_SKIP() << "ffmpeg command not installed";
  backends::sdl::SdlSystem sdl(backends::sdl::VideoMode::Offscreen);
  ASSERT_TRUE(sdl.ok()) << sdl.error();
  constexpr int kWidth = 360, kHeight = 640;  // half the reference size
  auto device = backends::sdl::SoftwareRenderDevice::CreateOffscreen(kWidth, kHeight);
  ASSERT_TRUE(device);
  engine::Prefs::Install(engine::PreferenceStore::InMemory());
  engine::ScopedLogCapture log;
  {
    crosstest::OverlayScene scene(*device, kWidth, kHeight);
    game::TQcrossinstall::CrossAdsTotal(1);
    scene.Cache(0, 7, "Cats");
    fs::path shot = scene.root / "promo.png";
    app::FrameRunner runner(scene.world, *device, {{2.0, shot.string()}}, app::ScriptPlayer{});
    scene.cross->ShowCrossAds(scene.menuSlot, 0.5f);
    for (int k = 1; k <= 120; ++k) {
      runner.RunFrame(1 / 60.f, k / 60.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));  // the decoder's real time
    }
    ASSERT_EQ(runner.screenshotsWritten(), 1);
    ASSERT_GT(scene.cross->videoPlayer->framesDrawn(), 0);

    // The panel (180 x 320 reference pixels) sits at the centre; the 4:3 red video fills its
    // middle band, the render texture's background the bars above and below it.
    Picture p = testing_app::ReadPng(shot.string());
    ASSERT_EQ(p.width, kWidth);
    EXPECT_TRUE(Near(p.at(180, 320), {255, 0, 0}, 40));
    EXPECT_TRUE(Near(p.at(150, 300), {255, 0, 0}, 40));
    EXPECT_TRUE(Near(p.at(180, 320 - 55), {0x3b, 0x2f, 0x4a}, 12));
    EXPECT_TRUE(Near(p.at(180, 320 + 55), {0x3b, 0x2f, 0x4a}, 12));
    EXPECT_TRUE(Near(p.at(5, 5), {143, 211, 245}, 12));  // the camera's sky beside it
  }
  engine::Prefs::Install(engine::PreferenceStore::InMemory());
}

}  // namespace
