// Pictures made ahead on the device's worker threads: the same picture as one made on demand,
// handed to LoadImage (or uploaded at the end of a frame) without being made again, failures
// logged once; and the pictures of a template not yet instantiated, asked for at their size.
#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>

#include "backends/headless/render/recording_render_device.h"
#include "backends/sdl/picture_workers.h"
#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_components.h"
#include "support/offscreen.h"
#include "support/temp_folder.h"

namespace {

using testing_app::Fixture;
using testing_app::OffscreenTest;

using PreparedPicturesTest = OffscreenTest;

TEST_F(PreparedPicturesTest, APreparedPictureIsTheOneLoadImageWouldMake) {
  const std::string svg = Fixture("pictures/halves.svg");
  device_->PrepareImage(svg, 64, 32);
  platform::Texture t = device_->LoadImage(svg, 64, 32);
  ASSERT_TRUE(t);
  EXPECT_EQ(device_->SizeOf(t).width, 64);
  EXPECT_EQ(device_->SizeOf(t).height, 32);
  EXPECT_EQ(device_->stats().svgRasterisations, 1);
  EXPECT_EQ(device_->LoadImage(svg, 64, 32), t);
  device_->PrepareImage(svg, 64, 32);  // cached already: nothing to make
  device_->Present();
  EXPECT_EQ(device_->stats().svgRasterisations, 1);
}

// A device that does not wait (a window's) gives an empty texture for a picture still to be
// made, says so for the frame, and gives the picture once the workers have made it; a picture
// that cannot be made is an error once, as with waiting.
TEST_F(PreparedPicturesTest, ADeviceThatDoesNotWaitGivesThePictureOnceItIsMade) {
  device_->WaitForPictures(false);
  const std::string svg = Fixture("pictures/halves.svg");
  EXPECT_FALSE(device_->LoadImage(svg, 64, 32));
  EXPECT_TRUE(device_->PicturesAwaited());
  platform::Texture t;
  for (int frame = 0; frame < 400 && !t; ++frame) {
    device_->Present();
    EXPECT_FALSE(device_->PicturesAwaited()) << "a new frame awaits nothing yet";
    SDL_Delay(2);
    t = device_->LoadImage(svg, 64, 32);
  }
  ASSERT_TRUE(t);
  EXPECT_EQ(device_->SizeOf(t).width, 64);
  EXPECT_FALSE(device_->PicturesAwaited());
  EXPECT_TRUE(device_->presentedLackingPictures()) << "the frame before lacked it";
  device_->Present();
  EXPECT_FALSE(device_->presentedLackingPictures());

  engine::ScopedLogCapture log;
  const std::string broken = Fixture("pictures/broken.svg");
  platform::Texture none;
  for (int frame = 0; frame < 400 && !log->Contains("broken.svg"); ++frame) {
    none = device_->LoadImage(broken, 10, 10);
    device_->Present();
    SDL_Delay(2);
  }
  EXPECT_FALSE(none);
  EXPECT_TRUE(log->Contains("Cannot load picture"));
  EXPECT_FALSE(device_->LoadImage(broken, 10, 10));
  EXPECT_FALSE(device_->PicturesAwaited()) << "a failed picture is not awaited";
}

// Frames only signed, not presented, may come between (they look like the one on screen): the
// picture stays awaited until a frame takes it, made or not, and is awaited no more once one
// has, so the frame presented then lacks nothing.
TEST_F(PreparedPicturesTest, APictureIsAwaitedUntilAFrameTakesItPresentedOrNot) {
  device_->WaitForPictures(false);
  const std::string svg = Fixture("pictures/halves.svg");
  platform::Texture t = device_->LoadImage(svg, 64, 32);
  EXPECT_FALSE(t);
  for (int frame = 0; frame < 400 && !t; ++frame) {
    SDL_Delay(2);
    EXPECT_TRUE(device_->PicturesAwaited());
    t = device_->LoadImage(svg, 64, 32);  // a frame only signed: no Present
  }
  ASSERT_TRUE(t);
  EXPECT_FALSE(device_->PicturesAwaited());
  device_->Present();
  EXPECT_FALSE(device_->presentedLackingPictures());
}

TEST_F(PreparedPicturesTest, PreparedPicturesAreUploadedAtTheEndOfFrames) {
  const std::string svg = Fixture("pictures/halves.svg");
  device_->PrepareImage(svg, 20, 10);
  device_->PrepareImage(svg, 40, 20);
  device_->PrepareImage(svg, 60, 30);
  // Two a frame; waiting for the workers is what the frames in between do in a game.
  for (int frame = 0; frame < 200 && device_->stats().svgRasterisations < 3; ++frame) {
    SDL_Delay(5);
    device_->Present();
  }
  EXPECT_EQ(device_->stats().svgRasterisations, 3);
  EXPECT_GE(device_->cachedBytes(), size_t{(20 * 10 + 40 * 20 + 60 * 30) * 4});
  EXPECT_TRUE(device_->LoadImage(svg, 40, 20));
  EXPECT_EQ(device_->stats().svgRasterisations, 3);
}

// Asking again for a picture made already counts as using it: a full cache lets others go first.
TEST_F(PreparedPicturesTest, APictureAskedForAgainIsNotTheFirstToLeaveAFullCache) {
  const std::string svg = Fixture("pictures/halves.svg");
  device_->SetCacheBudget(size_t{50000});  // two of the pictures below, not three
  platform::Texture first = device_->LoadImage(svg, 100, 50);
  device_->Present();
  platform::Texture second = device_->LoadImage(svg, 102, 51);
  device_->Present();
  device_->PrepareImage(svg, 100, 50);
  device_->Present();
  device_->LoadImage(svg, 104, 52);
  EXPECT_EQ(device_->SizeOf(first).width, 100);
  EXPECT_EQ(device_->SizeOf(second).width, 0) << "the one used least recently went";
}

TEST_F(PreparedPicturesTest, AReleasedPictureGoesAtEverySizeButThoseDrawnThisFrame) {
  const std::string svg = Fixture("pictures/halves.svg"), other = Fixture("pictures/margins.svg");
  device_->LoadImage(svg, 20, 10);
  platform::TextureSize kept = device_->SizeOf(device_->LoadImage(other, 20, 10));
  device_->Present();
  platform::Texture drawn = device_->LoadImage(svg, 40, 20);  // in this frame
  ASSERT_TRUE(drawn);
  const long made = device_->stats().svgRasterisations;
  device_->ReleaseImage(svg);
  EXPECT_EQ(device_->cachedBytes(), size_t(40 * 20 + kept.width * kept.height) * 4)
      << "the one drawn and the other file's are left";
  EXPECT_EQ(device_->LoadImage(svg, 40, 20), drawn);
  EXPECT_TRUE(device_->LoadImage(svg, 20, 10));
  EXPECT_EQ(device_->stats().svgRasterisations, made + 1) << "made anew";
  EXPECT_EQ(device_->LoadImage(other, 20, 10), device_->LoadImage(other, 20, 10));
  EXPECT_EQ(device_->stats().svgRasterisations, made + 1) << "another file's stays";
}

TEST_F(PreparedPicturesTest, APreparedPictureThatFailsIsLoggedOnce) {
  auto log = std::make_shared<engine::CaptureSink>();
  engine::Log::AddSink(log);
  const std::string broken = Fixture("pictures/broken.svg");
  device_->PrepareImage(broken, 30, 30);
  EXPECT_FALSE(device_->LoadImage(broken, 30, 30));
  EXPECT_FALSE(device_->LoadImage(broken, 30, 30));
  EXPECT_EQ(log->Count("Cannot load picture " + broken), 1u);
  engine::Log::RemoveSink(log);
}

TEST(PictureWorkersTest, JobsAreHandedOverOnceWhetherWaitedForOrDone) {
  backends::sdl::PictureWorkers workers(2, nullptr);
  const std::string svg = Fixture("pictures/halves.svg");
  for (int i = 1; i <= 6; ++i) workers.Request("k" + std::to_string(i), svg, 10 * i, 5 * i);
  workers.Request("k1", svg, 999, 999);  // known already: not queued again
  bool found = false;
  std::string error;
  SDL_Surface* first = workers.Take("k1", found, error);
  ASSERT_TRUE(found);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->w, 10);
  SDL_FreeSurface(first);
  EXPECT_FALSE(workers.Take("k1", found, error)) << "taken already";
  EXPECT_FALSE(found);

  size_t handed = 1;
  for (int round = 0; round < 400 && handed < 6; ++round) {
    for (auto& done : workers.TakeDone(2)) {
      EXPECT_TRUE(done.surface) << done.key;
      SDL_FreeSurface(done.surface);
      ++handed;
    }
    SDL_Delay(5);
  }
  EXPECT_EQ(handed, 6u);
  EXPECT_FALSE(workers.Has("k6"));
}

TEST(PictureWorkersTest, APictureNeededSoonGoesBeforeThoseAskedForAhead) {
  backends::sdl::PictureWorkers workers(1, nullptr);
  const std::string svg = Fixture("pictures/halves.svg");
  workers.Request("large", svg, 3000, 1500);  // keeps the one worker busy once it starts
  workers.Request("ahead 1", svg, 10, 5);
  workers.Request("ahead 2", svg, 12, 6);
  workers.Request("soon", svg, 14, 7, true);
  workers.Request("ahead 2", svg, 12, 6, true);  // queued already: moved to the front
  EXPECT_EQ(workers.unmade(), 4u);
  std::vector<std::string> order;
  for (int round = 0; round < 400 && order.size() < 3; ++round) {
    for (auto& done : workers.TakeDone(4)) {
      if (done.key != "large") order.push_back(done.key);
      SDL_FreeSurface(done.surface);
    }
    SDL_Delay(5);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"ahead 2", "soon", "ahead 1"}));
  EXPECT_EQ(workers.unmade(), 0u);
}

TEST(PictureWorkersTest, WithoutThreadsNothingIsQueuedAhead) {
  backends::sdl::PictureWorkers workers(0, nullptr);
  EXPECT_FALSE(workers.ahead());
  workers.Request("k", Fixture("pictures/halves.svg"), 10, 5);
  EXPECT_FALSE(workers.Has("k"));
  EXPECT_EQ(workers.unmade(), 0u);
  bool found = true;
  std::string error;
  EXPECT_FALSE(workers.Take("k", found, error));
  EXPECT_FALSE(found) << "the device makes it itself when it is drawn";
}

TEST(PrepareTemplateTest, AsksForTheFixedSizePicturesOfATemplateAtTheirDrawnSize) {
  namespace fs = std::filesystem;
  const test::TempFolder temp("prepare_template");
  const fs::path& root = temp.path();
  fs::create_directories(root / "art");
  fs::copy_file(Fixture("pictures/halves.svg"), root / "art" / "wide.svg",
                fs::copy_options::overwrite_existing);
  fs::copy_file(Fixture("pictures/halves.svg"), root / "art" / "fill.svg",
                fs::copy_options::overwrite_existing);
  std::ofstream(root / "Level.json") << R"({"format": 1, "root": {"name": "L", "components": [
      {"type": "RectTransform", "sizeDelta": [720, 1280]}],
    "children": [
      {"name": "kept", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
         "sizeDelta": [300, 300]},
        {"type": "Image", "sprite": "art/wide", "preserveAspect": true}],
       "children": [{"name": "plain", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
         "sizeDelta": [50, 40]},
        {"type": "Image", "sprite": "art/fill"}]}]},
      {"name": "covered", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
         "sizeDelta": [300, 300]},
        {"type": "Image", "sprite": "art/wide", "coverAspect": true}]},
      {"name": "stretched", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
        {"type": "Image", "sprite": "art/fill"}]},
      {"name": "no picture", "components": [
        {"type": "RectTransform", "sizeDelta": [10, 10]}, {"type": "Image"}]}]}})";

  engine::World world;
  world.screen() = {360, 640, 96};
  world.Service<engine::Assets>().SetRoot(root.string());
  engine::RegisterUiComponents(world.Service<engine::Templates>().registry());
  backends::headless::RecordingRenderDevice device(360, 640);
  device.SetImageSize(world.Service<engine::Assets>().PictureFile("art/wide"), 200, 100);
  world.Service<engine::RenderContext>().device = &device;
  auto* canvasObject = world.CreateObject("Canvas");
  engine::RectTransform::Of(*canvasObject);
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvasObject->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0;  // scale 0.5

  EXPECT_EQ(engine::Renderer::PrepareTemplate(world, "Level", *canvas), 3);
  ASSERT_EQ(device.loads.size(), 3u);
  EXPECT_EQ(device.loads[0].width, 150);  // 300 x 150 with its aspect kept, at half scale
  EXPECT_EQ(device.loads[0].height, 75);
  EXPECT_EQ(device.loads[1].width, 25);
  EXPECT_EQ(device.loads[1].height, 20);
  EXPECT_EQ(device.loads[2].width, 300);  // 600 x 300 covering its box, cut at the sides
  EXPECT_EQ(device.loads[2].height, 150);
  EXPECT_EQ(world.objectCount(), 1u) << "nothing instantiated";
  EXPECT_EQ(engine::Renderer::TemplatePictures(world, "Level"),
            (std::vector<std::string>{world.Service<engine::Assets>().PictureFile("art/wide"),
                                      world.Service<engine::Assets>().PictureFile("art/fill")}))
      << "each file once";
  world.Service<engine::RenderContext>().device = nullptr;
}

}  // namespace
