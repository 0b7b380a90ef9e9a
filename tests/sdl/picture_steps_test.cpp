// PictureWorkers without threads, making pictures in steps posted to an event loop (the browser
// page's): nothing is made inside Request, each step makes one job (those needed first before
// the others), a new rasterisation is written to the disk cache in a step of its own once no job
// waits (sooner when too much waits to be written), and a job is handed over as with threads.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "backends/sdl/picture_disk_cache.h"
#include "backends/sdl/picture_workers.h"
#include "support/offscreen.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using backends::sdl::PictureDiskCache;
using backends::sdl::PictureWorkers;
using testing_app::Fixture;

// The event loop's contract: posted steps run later, one at a time, in the order posted.
struct EventLoop {
  std::deque<std::function<void()>> steps;
  PictureWorkers::Post post() {
    return [this](std::function<void()> step) { steps.push_back(std::move(step)); };
  }
  bool RunStep() {
    if (steps.empty()) return false;
    std::function<void()> step = std::move(steps.front());
    steps.pop_front();
    step();
    return true;
  }
};

// The keys of the jobs done since, handed over (their surfaces checked and freed).
std::vector<std::string> TakeDone(PictureWorkers& workers) {
  std::vector<std::string> keys;
  for (PictureWorkers::Finished& done : workers.TakeDone(100)) {
    EXPECT_TRUE(done.surface) << done.key << ": " << done.error;
    if (done.surface) {
      EXPECT_EQ(done.surface->format->format, SDL_PIXELFORMAT_ARGB8888);
      SDL_FreeSurface(done.surface);
    }
    keys.push_back(done.key);
  }
  return keys;
}

using Keys = std::vector<std::string>;

TEST(PictureStepsTest, EachStepMakesOneJobThoseNeededFirstBeforeTheOthers) {
  EventLoop loop;
  PictureWorkers workers(0, nullptr, loop.post());
  ASSERT_TRUE(workers.ahead());
  const std::string svg = Fixture("pictures/halves.svg");
  workers.Request("ahead 1", svg, 10, 5);
  workers.Request("ahead 2", svg, 12, 6);
  workers.Request("soon", svg, 14, 7, true);
  workers.Request("ahead 2", svg, 12, 6, true);  // queued already: moved to the front
  workers.Request("taken", svg, 16, 8);
  workers.Request("ahead 1", svg, 999, 999);  // known already: not queued again
  EXPECT_EQ(workers.unmade(), 4u);
  EXPECT_FALSE(workers.Made("ahead 2")) << "nothing is made inside Request";
  EXPECT_TRUE(TakeDone(workers).empty());

  // Taken before its step, as a waiting device takes it: made at once, and its step is no more.
  bool found = false;
  std::string error;
  SDL_Surface* taken = workers.Take("taken", found, error);
  ASSERT_TRUE(found);
  ASSERT_TRUE(taken) << error;
  EXPECT_EQ(taken->w, 16);
  SDL_FreeSurface(taken);

  std::vector<Keys> steps;
  while (loop.RunStep()) steps.push_back(TakeDone(workers));
  EXPECT_EQ(steps, (std::vector<Keys>{{"ahead 2"}, {"soon"}, {"ahead 1"}}));
  EXPECT_EQ(workers.unmade(), 0u);

  // Made in a step and not handed over yet: Made, and Take hands it over without making it.
  workers.Request("later", svg, 20, 10);
  EXPECT_FALSE(workers.Made("later"));
  ASSERT_TRUE(loop.RunStep());
  EXPECT_TRUE(workers.Made("later"));
  EXPECT_FALSE(loop.RunStep()) << "no step once nothing is left";
  SDL_Surface* later = workers.Take("later", found, error);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->w, 20);
  SDL_FreeSurface(later);
  EXPECT_FALSE(workers.Has("later"));
}

class PictureStepsCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(Fixture("pictures/halves.svg"), svg, fs::copy_options::overwrite_existing);
  }
  bool Stored(int width, int height) const {
    return fs::exists(cache.EntryFor(svg, width, height));
  }

  const test::TempFolder temp_{"picture_steps"};
  const std::string svg = (temp_.path() / "halves.svg").string();
  PictureDiskCache cache{temp_.path() / "pictures"};
  EventLoop loop;
};

TEST_F(PictureStepsCacheTest, StoringANewPictureIsAStepOfItsOwnOnceNoJobWaits) {
  {
    PictureWorkers workers(0, &cache, loop.post());
    workers.Request("a", svg, 40, 20);
    workers.Request("b", svg, 60, 30);
    ASSERT_TRUE(loop.RunStep());
    EXPECT_EQ(TakeDone(workers), Keys{"a"}) << "handed over before it is stored";
    EXPECT_FALSE(Stored(40, 20));
    ASSERT_TRUE(loop.RunStep());
    EXPECT_EQ(TakeDone(workers), Keys{"b"});
    EXPECT_FALSE(Stored(40, 20)) << "stored after the jobs that wait";
    ASSERT_TRUE(loop.RunStep());
    EXPECT_TRUE(TakeDone(workers).empty());
    EXPECT_TRUE(Stored(40, 20));
    EXPECT_FALSE(Stored(60, 30)) << "one picture a step";
    ASSERT_TRUE(loop.RunStep());
    EXPECT_TRUE(Stored(60, 30));
    EXPECT_FALSE(loop.RunStep());

    // Read back from the cache in one step, with nothing to store.
    workers.Request("a again", svg, 40, 20);
    ASSERT_TRUE(loop.RunStep());
    EXPECT_EQ(TakeDone(workers), Keys{"a again"});
    EXPECT_FALSE(loop.RunStep());

    workers.Request("c", svg, 80, 40);
    ASSERT_TRUE(loop.RunStep());
    EXPECT_FALSE(Stored(80, 40));
  }  // what was made and not stored yet is stored as the workers go
  EXPECT_TRUE(Stored(80, 40));
  EXPECT_TRUE(loop.RunStep()) << "the step left posted runs, and does nothing";
  EXPECT_FALSE(loop.RunStep());
}

// Rasterisations kept for storing are bounded: beyond the bound the next step stores one before
// making the next job.
TEST_F(PictureStepsCacheTest, TooMuchWaitingToBeStoredIsStoredBeforeTheNextJob) {
  PictureWorkers workers(0, &cache, loop.post());
  // 8.8 MB as made, more than the workers keep unstored.
  const int width = 2100, height = 1050;
  workers.Request("large", svg, width, height);
  workers.Request("small", svg, 40, 20);
  ASSERT_TRUE(loop.RunStep());
  EXPECT_EQ(TakeDone(workers), Keys{"large"});
  ASSERT_TRUE(loop.RunStep());
  EXPECT_TRUE(Stored(width, height));
  EXPECT_TRUE(TakeDone(workers).empty());
  ASSERT_TRUE(loop.RunStep());
  EXPECT_EQ(TakeDone(workers), Keys{"small"});
}

// The device in steps (the browser's): a frame gets nothing for a picture not made yet and says
// so, a step makes it, the frame after it takes it; a picture prepared ahead of need is not made
// at all on the one thread, one needed soon is.
using PictureStepsDeviceTest = testing_app::OffscreenTest;

TEST_F(PictureStepsDeviceTest, FramesTakeWhatStepsMakeAndNothingIsMadeAheadOfNeed) {
  EventLoop loop;
  device_->MakePicturesInSteps(loop.post());
  device_->WaitForPictures(false);
  const std::string svg = Fixture("pictures/halves.svg");

  EXPECT_FALSE(device_->LoadImage(svg, 40, 20)) << "not made inside the frame";
  EXPECT_TRUE(device_->PicturesAwaited());
  device_->Present();
  EXPECT_TRUE(device_->presentedLackingPictures());
  EXPECT_EQ(device_->stats().svgRasterisations, 0);
  ASSERT_TRUE(loop.RunStep());
  device_->Present();  // takes what was made
  platform::Texture t = device_->LoadImage(svg, 40, 20);
  EXPECT_TRUE(t);
  EXPECT_FALSE(device_->PicturesAwaited());
  device_->Present();
  EXPECT_FALSE(device_->presentedLackingPictures());
  EXPECT_EQ(device_->stats().svgRasterisations, 1);

  device_->PrepareImage(svg, 60, 30);
  EXPECT_TRUE(loop.steps.empty()) << "ahead of need";
  device_->PrepareImageSoon(svg, 60, 30);
  EXPECT_TRUE(loop.RunStep());
  device_->Present();
  EXPECT_TRUE(device_->LoadImage(svg, 60, 30));
  EXPECT_EQ(device_->stats().svgRasterisations, 2);
}

}  // namespace
