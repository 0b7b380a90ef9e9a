// Video into a render texture: the render texture assets, the picture fitted inside with its
// aspect kept, frames that do not hold their size, the player's open, reopen and failures, the
// image that shows the texture, and a decoded frame of a real MP4 in a headless screenshot.
#include <gtest/gtest.h>

#include "backends/headless/render/recording_render_device.h"
#include "backends/sdl/video/ffmpeg_video_player.h"
#include "crosspromo_support.h"
#include "engine/assets/templates.h"
#include "engine/render/render_context.h"
#include "engine/ui/rect_transform.h"
#include "engine/video/video_image.h"
#include "engine/video/video_player.h"
#include "engine/video/video_texture.h"
#include "overlay_scene.h"
#include "support/case_name.h"

namespace {

namespace fs = std::filesystem;
using backends::headless::RecordingRenderDevice;

// Fixture shared by the tests below: a world whose render context points at a device that records
// clears and draws, so a test checks where and how large a picture was drawn rather than its
// pixels. The classes derived from it add test parameters, or a real decoder and a player.
class VideoTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Service<engine::RenderContext>().device = &device;
    crosstest::UseGameAssets(world);
    world.Service<engine::Assets>().SetRoot(GAME_TEST_FIXTURE_DIR);
  }
  void TearDown() override { world.Service<engine::RenderContext>().device = nullptr; }

  // Builds a planar frame with chroma halved in both directions and rounded up, so odd sizes keep
  // their last column and row. For 64 x 48 the Y plane has 3072 bytes and U and V have 32 x 24 =
  // 768 each; a 5 x 3 frame would get 3 x 2 chroma planes.
  static platform::VideoFrame Frame(int width, int height) {
    platform::VideoFrame f;
    f.width = width;
    f.height = height;
    f.yPitch = width;
    f.uPitch = f.vPitch = (width + 1) / 2;
    f.y.assign(size_t(width) * height, 81);
    f.u.assign(size_t(f.uPitch) * ((height + 1) / 2), 90);
    f.v.assign(size_t(f.vPitch) * ((height + 1) / 2), 240);
    return f;
  }

  // Members are destroyed in reverse order: the world goes first, while the device it draws
  // through and the log capture still exist. Keep the device declared before the world.
  engine::ScopedLogCapture log;
  RecordingRenderDevice device{720, 1280};
  engine::World world;
};

struct BadAsset {
  const char* path;
  // Text expected straight after the path and ": " in the log line; it may be just the beginning
  // of the full reason.
  const char* why;
};

class BadRenderTextureTest : public VideoTextureTest,
                             public ::testing::WithParamInterface<BadAsset> {};

TEST_P(BadRenderTextureTest, IsRefusedWithItsReason) {
  EXPECT_EQ(world.Service<engine::VideoTextures>().Get(GetParam().path), nullptr);
  EXPECT_TRUE(log->Contains(std::string("Render texture could not be loaded: ") + GetParam().path +
                            ": " + GetParam().why));
}

// Zero, too large and fractional sizes share one reason. The last case climbs out of the assets
// root with ".." and is reported like a file that does not exist. The lambda turns each path into
// a test name, since gtest does not accept slashes or dots there.
INSTANTIATE_TEST_SUITE_P(
    Assets, BadRenderTextureTest,
    ::testing::Values(BadAsset{"crosspromo/missing", "no file"},
                      BadAsset{"crosspromo/malformed", "malformed JSON"},
                      BadAsset{"crosspromo/no_object", "no \"renderTexture\" object"},
                      BadAsset{"crosspromo/zero_width", "\"width\" and \"height\""},
                      BadAsset{"crosspromo/too_wide", "\"width\" and \"height\""},
                      BadAsset{"crosspromo/fractional", "\"width\" and \"height\""},
                      BadAsset{"crosspromo/bad_background", "\"background\""},
                      BadAsset{"../assets/CrossAds/CrossTVVertical", "no file"}),
    [](const auto& info) { return test::CaseName(info.param.path); });

TEST_F(VideoTextureTest, AssetLoadsOnceAndStartsOnItsBackground) {
  auto& textures = world.Service<engine::VideoTextures>();
  auto tv = textures.Get("crosspromo/tv");
  ASSERT_NE(tv, nullptr);
  // A second Get gives the same object, which lets a player and an image that name the same asset
  // meet in one texture.
  EXPECT_EQ(textures.Get("crosspromo/tv"), tv);
  EXPECT_EQ(tv->width(), 216);
  EXPECT_EQ(tv->height(), 384);
  platform::Texture t = tv->texture();
  ASSERT_TRUE(t);
  ASSERT_FALSE(device.clears.empty());
  EXPECT_EQ(device.clears.back().target, t);
  EXPECT_NEAR(device.clears.back().color.r, 0x3b / 255.0, 1e-3);
  EXPECT_EQ(device.target(), platform::Texture{});  // drawing goes back to the screen
}

struct FitCase {
  int width, height;
  engine::Rect expected;  // in the 216 x 384 texture's pixels, origin top-left
};

class FitTest : public VideoTextureTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitTest, FrameIsFittedInsideWithItsAspectKept) {
  auto tv = world.Service<engine::VideoTextures>().Get("crosspromo/tv");
  platform::Texture target = tv->texture();
  // Asking for the texture has already cleared it to its background. Dropping that record here
  // keeps it out of the clear count below, which must be 0 for a picture that fills the texture.
  device.ClearRecords();
  ASSERT_TRUE(tv->Draw(Frame(GetParam().width, GetParam().height)));
  ASSERT_EQ(device.draws.size(), 1u);
  const auto& draw = device.draws[0];
  EXPECT_EQ(draw.target, target);
  engine::Rect b = draw.bounds(), e = GetParam().expected;
  EXPECT_NEAR(b.x, e.x, 0.01);
  EXPECT_NEAR(b.y, e.y, 0.01);
  EXPECT_NEAR(b.width, e.width, 0.01);
  EXPECT_NEAR(b.height, e.height, 0.01);
  // Bars show the background; a picture that fills the texture hides it.
  bool fills = e.width == 216 && e.height == 384;
  EXPECT_EQ(device.clears.size(), fills ? 0u : 1u);
  EXPECT_EQ(device.target(), platform::Texture{});
}

// The scale is the smaller of 216 / width and 384 / height, and the rest is split evenly. For 64 x
// 48 that is min(3.375, 8) = 3.375, giving 216 x 162 with (384 - 162) / 2 = 111 above. For 48 x 96
// it is min(4.5, 4) = 4, giving 192 x 384 with 12 at each side. 1080 x 1920 scales by 0.2 and
// leaves no bars.
INSTANTIATE_TEST_SUITE_P(
    Frames, FitTest,
    ::testing::Values(FitCase{64, 48, {0, 111, 216, 162}}, FitCase{48, 96, {12, 0, 192, 384}},
                      FitCase{216, 384, {0, 0, 216, 384}}, FitCase{1080, 1920, {0, 0, 216, 384}}),
    [](const auto& info) {
      return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

TEST_F(VideoTextureTest, RgbaPictureOfTheTexturesSizeIsShownAsItIs) {
  auto tv = world.Service<engine::VideoTextures>().Get("crosspromo/tv");
  platform::Texture target = tv->texture();
  auto rgbaFrame = [](int width, int height) {
    // The planes are 432 x 768 whatever the RGBA size, so a shown width of 216 proves that the
    // RGBA picture was used.
    platform::VideoFrame f = Frame(432, 768);
    f.rgbaWidth = width;
    f.rgbaHeight = height;
    f.rgba.assign(size_t(width) * height * 4, 255);
    return f;
  };
  device.ClearRecords();
  ASSERT_TRUE(tv->Draw(rgbaFrame(216, 384)));
  // The handle can change with each Draw, so it has to be asked for again instead of being kept
  // from before.
  platform::Texture shown = tv->texture();
  EXPECT_NE(shown, target);
  EXPECT_EQ(device.SizeOf(shown).width, 216);
  EXPECT_TRUE(device.draws.empty());  // nothing copied into the render texture

  // A picture of another size is drawn into the render texture again, which then shows.
  ASSERT_TRUE(tv->Draw(Frame(64, 48)));
  EXPECT_EQ(tv->texture(), target);
  ASSERT_EQ(device.draws.size(), 1u);
  EXPECT_EQ(device.draws[0].target, target);

  // Switches to the RGBA picture once more, so that Clear has something to undo: afterwards the
  // render texture shows again.
  ASSERT_TRUE(tv->Draw(rgbaFrame(216, 384)));
  tv->Clear();
  EXPECT_EQ(tv->texture(), target);
}

TEST_F(VideoTextureTest, FrameWhosePlanesAreShortIsRefused) {
  auto tv = world.Service<engine::VideoTextures>().Get("crosspromo/tv");
  tv->texture();
  device.ClearRecords();
  platform::VideoFrame f = Frame(64, 48);
  f.v.resize(10);
  EXPECT_FALSE(tv->Draw(f));
  f = Frame(64, 48);
  // Half of the 64-pixel row. The Y plane still holds 3072 bytes, more than the 32 x 48 = 1536
  // this pitch implies, so a check of the plane's length alone would let the frame through.
  f.yPitch = 32;  // narrower than a row
  EXPECT_FALSE(tv->Draw(f));
  EXPECT_TRUE(device.draws.empty());
}

TEST_F(VideoTextureTest, ImageShowsTheTextureAndTakesItsSize) {
  auto* o = world.CreateObject("Panel");
  auto* image = o->AddComponent<engine::VideoImage>();
  image->targetTexture = "crosspromo/tv";
  // The size comes from the asset named by targetTexture, before any frame has run; the texture
  // itself is checked only after one.
  image->SetNativeSize();
  EXPECT_EQ(engine::RectTransform::Of(*o).sizeDelta().x, 216);
  EXPECT_EQ(engine::RectTransform::Of(*o).sizeDelta().y, 384);
  world.Frame(1 / 60.f);
  EXPECT_EQ(image->texture, world.Service<engine::VideoTextures>().Get("crosspromo/tv")->texture());

  image->targetTexture = "crosspromo/missing";
  // Ten frames ask for the missing asset, yet the failure is logged once and not on every frame.
  for (int i = 0; i < 10; ++i) world.Frame(1 / 60.f);
  EXPECT_FALSE(image->texture);
  EXPECT_EQ(log->Count("Render texture could not be loaded: crosspromo/missing"), 1u);
}

TEST_F(VideoTextureTest, TemplateNamingAMissingRenderTextureFails) {
  EXPECT_EQ(world.Service<engine::Templates>().Instantiate("crosspromo/image_without_texture"),
            nullptr);
  EXPECT_TRUE(log->Contains("render texture not found: \"crosspromo/missing\""));
}

// Adds the FFmpeg decoder and a player aimed at the same render texture. Without the ffmpeg
// command SetUp skips before creating the player, so the test bodies never see it null.
class VideoPlayerTest : public VideoTextureTest {
 protected:
  void SetUp() override {
    VideoTextureTest::SetUp();
    if (crosstest::RedVideo().empty()) GTEST_SKIP() << "ffmpeg command not installed";
    world.Service<engine::Devices>().Set<platform::VideoPlayerFactory>(
        std::make_shared<backends::sdl::FfmpegVideoPlayerFactory>());
    player = world.CreateObject("Player")->AddComponent<engine::VideoPlayer>();
    player->targetTexture = "crosspromo/tv";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the world until the player has drawn a frame of the file it has open. This works again
  // after a change of file because the count restarts at 0.
  bool FrameDrawn() {
    return crosstest::RunUntil(world, [&] { return player->framesDrawn() > 0; });
  }

  fs::path dir = crosstest::FreshFolder("video-player");
  engine::VideoPlayer* player = nullptr;
};

TEST_F(VideoPlayerTest, PlaysIntoTheTextureAndReopensOnlyForAnotherFile) {
  player->url = crosstest::RedVideo();
  player->Play();
  EXPECT_TRUE(player->isPlaying());
  ASSERT_TRUE(FrameDrawn());
  auto target = world.Service<engine::VideoTextures>().Get("crosspromo/tv")->texture();
  bool drewIntoTarget = false;
  // One draw into the render texture is enough; draws to other targets do not matter.
  for (const auto& d : device.draws) drewIntoTarget |= d.target == target;
  EXPECT_TRUE(drewIntoTarget);

  long drawn = player->framesDrawn();
  player->Play();  // the same file plays on
  // Reopening would have put the count back to 0, below the frames already drawn.
  EXPECT_GE(player->framesDrawn(), drawn);
  EXPECT_EQ(player->openFile(), crosstest::RedVideo());

  // The same video under another path: the player compares paths, not contents, so this one is
  // opened anew.
  fs::copy_file(crosstest::RedVideo(), dir / "other.mp4");
  player->url = (dir / "other.mp4").string();
  player->Play();
  EXPECT_EQ(player->openFile(), player->url);
  EXPECT_EQ(player->framesDrawn(), 0);
  ASSERT_TRUE(FrameDrawn());

  player->Stop();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->openFile(), "");
}

TEST_F(VideoPlayerTest, FileThatIsNoVideoIsLoggedAndShowsNothing) {
  // The name ends in .mp4 but the content is HTML, so opening fails within Play itself and the
  // player is not playing even before a frame runs.
  std::ofstream(dir / "cache7.mp4") << "<html>not a video</html>";
  player->url = (dir / "cache7.mp4").string();
  player->Play();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(log->Contains("Video could not be played: " + player->url));
  device.ClearRecords();
  for (int i = 0; i < 10; ++i) world.Frame(1 / 60.f);
  EXPECT_TRUE(device.draws.empty());
}

TEST_F(VideoPlayerTest, WithoutAPlatformPlayerNothingPlays) {
  // Removed after the player was created: the factory is looked up when Play is called, so its
  // absence is reported there.
  world.Service<engine::Devices>().Set<platform::VideoPlayerFactory>(nullptr);
  player->url = crosstest::RedVideo();
  player->Play();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(log->Contains("Video could not be played: this platform has no video player"));
}

}  // namespace
