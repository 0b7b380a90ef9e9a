// PictureDiskCache: rasterised SVGs kept as files named by content and size, read back the same,
// a corrupt entry made again with a log line, bitmaps not cached; the workers' pictures stored
// and handed over alike, however early they are taken.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/picture_disk_cache.h"
#include "backends/sdl/picture_workers.h"
#include "engine/core/log.h"
#include "support/offscreen.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using backends::sdl::PictureDiskCache;
using testing_app::Fixture;

uint32_t PixelAt(SDL_Surface* s, int x, int y) {
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  uint32_t p = static_cast<const uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x];
  SDL_FreeSurface(argb);
  return p;
}

class PictureDiskCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(Fixture("pictures/halves.svg"), svg, fs::copy_options::overwrite_existing);
    engine::Log::AddSink(log);
  }
  void TearDown() override { engine::Log::RemoveSink(log); }

  const test::TempFolder temp_{"picture_disk_cache"};
  const fs::path folder = temp_.path();
  std::string svg = (folder / "halves.svg").string();
  std::shared_ptr<engine::CaptureSink> log = std::make_shared<engine::CaptureSink>();
  PictureDiskCache cache{folder / "pictures"};
};

TEST_F(PictureDiskCacheTest, ASecondLoadReadsTheSamePictureFromItsEntry) {
  std::string error;
  SDL_Surface* made = cache.Load(svg, 64, 32, error, true);
  ASSERT_TRUE(made) << error;
  fs::path entry = cache.EntryFor(svg, 64, 32);
  ASSERT_TRUE(fs::exists(entry));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "pictures"), fs::directory_iterator()), 1)
      << "no temporary file left";

  SDL_Surface* read = cache.Load(svg, 64, 32, error, true);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->w, made->w);
  EXPECT_EQ(read->h, made->h);
  for (auto [x, y] : {std::pair{5, 5}, {60, 20}, {31, 16}, {33, 16}})
    EXPECT_EQ(PixelAt(read, x, y), PixelAt(made, x, y)) << x << "," << y;
  SDL_FreeSurface(made);
  SDL_FreeSurface(read);
  EXPECT_EQ(log->Count("unreadable"), 0u);
}

TEST_F(PictureDiskCacheTest, WithoutStoringNothingIsWritten) {
  std::string error;
  SDL_Surface* made = cache.Load(svg, 64, 32, error, false);
  ASSERT_TRUE(made);
  SDL_FreeSurface(made);
  EXPECT_FALSE(fs::exists(cache.EntryFor(svg, 64, 32)));
}

TEST_F(PictureDiskCacheTest, EntriesFollowContentAndSize) {
  fs::path a = cache.EntryFor(svg, 64, 32);
  EXPECT_NE(cache.EntryFor(svg, 32, 16), a);
  std::ofstream(svg, std::ios::app) << "<!-- changed -->";
  EXPECT_NE(cache.EntryFor(svg, 64, 32), a) << "an updated picture is not read from the old entry";
  EXPECT_TRUE(cache.EntryFor(svg + ".missing", 64, 32).empty());
}

TEST_F(PictureDiskCacheTest, ACorruptEntryIsMadeAgainWithALogLine) {
  std::string error;
  SDL_FreeSurface(cache.Load(svg, 64, 32, error, true));
  fs::path entry = cache.EntryFor(svg, 64, 32);
  std::ofstream(entry, std::ios::trunc) << "not a png";
  SDL_Surface* again = cache.Load(svg, 64, 32, error, true);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->w, 64);
  SDL_FreeSurface(again);
  EXPECT_EQ(log->Count("Picture cache entry is unreadable, made again: " + entry.string()), 1u);
  SDL_Surface* fixed = cache.Load(svg, 64, 32, error, true);
  ASSERT_TRUE(fixed);
  SDL_FreeSurface(fixed);
  EXPECT_EQ(log->Count("unreadable"), 1u) << "the entry was rewritten";
}

TEST_F(PictureDiskCacheTest, BitmapsAreNotCached) {
  std::string error;
  SDL_Surface* png = cache.Load(Fixture("pictures/quadrants.png"), 0, 0, error, true);
  ASSERT_TRUE(png);
  SDL_FreeSurface(png);
  EXPECT_TRUE(fs::is_empty(folder / "pictures"));
}

// Taken at once, each job is found queued, being made, being stored or done: the picture is the
// same ARGB picture every way. A job taken before any worker started it is made on the taking
// thread and not stored, so what is stored depends on the threads' timing; but every picture a
// worker made has its entry once the workers stop, and the cache holds nothing else.
TEST_F(PictureDiskCacheTest, WorkersStoreTheirPicturesAndHandOverTheSameHoweverEarlyTaken) {
  struct Picture {
    std::string key;
    int width, height;
  };
  std::vector<Picture> pictures;
  for (int round = 0; round < 3; ++round)
    for (int i = 1; i <= 8; ++i)
      pictures.push_back({std::to_string(round * 8 + i), 40 + 8 * i + round, 20 + 4 * i});
  auto take = [&](backends::sdl::PictureWorkers& workers, const Picture& p) {
    SCOPED_TRACE(p.key);
    bool found = false;
    std::string error;
    SDL_Surface* s = workers.Take(p.key, found, error);
    ASSERT_TRUE(found);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(s->w, p.width);
    auto pixel = [&](int x) {
      return static_cast<uint32_t*>(s->pixels)[s->h / 2 * s->pitch / 4 + x];
    };
    EXPECT_EQ(pixel(1), 0xffff0000u) << "red on the left";
    EXPECT_EQ(pixel(s->w - 2), 0xff0000ffu) << "blue on the right";
    SDL_FreeSurface(s);
  };
  {
    backends::sdl::PictureWorkers workers(2, &cache);
    for (size_t first = 0; first < pictures.size(); first += 8) {
      for (size_t i = first; i < first + 8; ++i)
        workers.Request(pictures[i].key, svg, pictures[i].width, pictures[i].height);
      for (size_t i = first; i < first + 8; ++i) take(workers, pictures[i]);
    }
    // Asked for again (as new jobs) and left to the workers: each is made or read back by one.
    for (Picture& p : pictures) {
      p.key = "again " + p.key;
      workers.Request(p.key, svg, p.width, p.height);
    }
    while (workers.unmade() > 0) std::this_thread::yield();
    for (const Picture& p : pictures) take(workers, p);
  }  // the workers finish what they are storing
  std::set<fs::path> entries;
  for (const Picture& p : pictures) entries.insert(cache.EntryFor(svg, p.width, p.height));
  for (const fs::path& entry : entries) {
    SDL_Surface* read = cache.Read(entry);
    EXPECT_TRUE(read) << entry;
    SDL_FreeSurface(read);
  }
  for (const auto& file : fs::directory_iterator(folder / "pictures"))
    EXPECT_TRUE(entries.count(file.path())) << file.path() << ": no temporary or other file";
}

// One worker with jobs waiting hands each picture over before storing it, and stores it once
// nothing is queued, or as it stops: every picture it made has its entry.
TEST_F(PictureDiskCacheTest, PicturesHandedOverWhileOthersWaitAreStoredLater) {
  {
    backends::sdl::PictureWorkers workers(1, &cache);
    for (int i = 1; i <= 3; ++i) workers.Request(std::to_string(i), svg, 40 * i, 20 * i);
    while (workers.unmade() > 0) std::this_thread::yield();  // taken early, a job is made here
    for (int i = 1; i <= 3; ++i) {
      bool found = false;
      std::string error;
      SDL_Surface* s = workers.Take(std::to_string(i), found, error);
      ASSERT_TRUE(s) << error;
      EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
      SDL_FreeSurface(s);
    }
  }
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(fs::exists(cache.EntryFor(svg, 40 * i, 20 * i))) << i;
}

}  // namespace
