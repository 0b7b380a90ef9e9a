// The picture cache's folder: kept within its bound by removing the entries of sizes the run has
// not used and then the least recently used, and used only when it is a real folder.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/sdl/picture_disk_cache.h"
#include "engine/core/log.h"
#include "support/odd_files.h"
#include "support/offscreen.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using backends::sdl::PictureDiskCache;

class PictureCacheBoundTest : public ::testing::Test {
 protected:
  // A copy of the fixture SVG whose content (and so whose entries' names) differs by `n`.
  std::string Svg(int n) const {
    const fs::path file = temp_.path() / ("picture" + std::to_string(n) + ".svg");
    if (!fs::exists(file)) {
      std::ifstream in(testing_app::Fixture("pictures/halves.svg"));
      std::ofstream(file) << in.rdbuf() << "<!-- " << n << " -->\n";
    }
    return file.string();
  }
  static void Store(const PictureDiskCache& cache, const std::string& svg, int w, int h) {
    std::string error;
    SDL_Surface* picture = cache.Load(svg, w, h, error, true);
    ASSERT_TRUE(picture) << error;
    SDL_FreeSurface(picture);
  }
  static void LastUsed(const fs::path& entry, std::chrono::minutes ago) {
    fs::last_write_time(entry, fs::file_time_type::clock::now() - ago);
  }

  const test::TempFolder temp_{"picture_cache_bound"};
  const fs::path pictures = temp_.path() / "pictures";
  engine::ScopedLogCapture log;
};

TEST_F(PictureCacheBoundTest, AStoreOverTheBoundDropsOtherSizesAndTheLeastRecentlyUsed) {
  // An earlier run: six pictures at this window's size, used an hour apart (0 the longest ago),
  // and three at another window's size, used more recently than any of them.
  std::vector<fs::path> current, other;
  {
    PictureDiskCache earlier(pictures, uint64_t{1} << 30);
    for (int n = 0; n < 6; ++n) {
      Store(earlier, Svg(n), 64, 32);
      current.push_back(earlier.EntryFor(Svg(n), 64, 32));
      LastUsed(current.back(), std::chrono::minutes(60 * (7 - n)));
    }
    for (int n = 0; n < 3; ++n) {
      Store(earlier, Svg(n), 96, 48);
      other.push_back(earlier.EntryFor(Svg(n), 96, 48));
      LastUsed(other.back(), std::chrono::minutes(10));
    }
  }
  const uint64_t entryBytes = fs::file_size(current[0]);
  // Room for seven entries of this size: the other size's set alone is not enough to give back.
  PictureDiskCache cache(pictures, 7 * entryBytes);
  SDL_FreeSurface(cache.Read(current[0]));  // the oldest, used again now
  Store(cache, Svg(6), 64, 32);             // a new one takes the folder over its bound

  for (const fs::path& entry : other) EXPECT_FALSE(fs::exists(entry)) << entry;
  EXPECT_TRUE(fs::exists(current[0])) << "used this run";
  EXPECT_TRUE(fs::exists(cache.EntryFor(Svg(6), 64, 32))) << "just stored";
  EXPECT_FALSE(fs::exists(current[1])) << "the least recently used";
  // What is left of the others is the most recently used of them.
  for (size_t n = 2; n + 1 < current.size(); ++n)
    if (!fs::exists(current[n + 1])) {
      EXPECT_FALSE(fs::exists(current[n])) << n;
    }
  uint64_t total = 0;
  for (const auto& entry : fs::directory_iterator(pictures)) total += entry.file_size();
  EXPECT_LE(total, 7 * entryBytes / 4 * 3) << "pruned down to three quarters of the bound";
  EXPECT_EQ(log->Count("Picture cache over its"), 1u);
  EXPECT_TRUE(log->Contains("3 of them of sizes this run has not used"));

  // Within the bound, stores remove nothing more.
  const size_t left = size_t(std::distance(fs::directory_iterator(pictures), {}));
  Store(cache, Svg(0), 96, 48);
  EXPECT_EQ(size_t(std::distance(fs::directory_iterator(pictures), {})), left + 1);
  EXPECT_EQ(log->Count("Picture cache over its"), 1u);
}

// A link, a file or a FIFO in place of the folder: pictures are made as without a disk cache,
// nothing is written anywhere, and what is there stays.
TEST_F(PictureCacheBoundTest, AnythingButARealFolderIsNotUsed) {
  for (const test::OddFile& odd : test::OddFolders()) {
    SCOPED_TRACE(odd.name);
    const fs::path at = temp_.path() / test::CaseName(odd.name);
    odd.make(at);
    PictureDiskCache cache(at);
    EXPECT_TRUE(log->Contains("Picture cache folder unusable, pictures are not kept on disk: " +
                              at.string() + ": is not a real folder"));
    cache.RemoveStaleTemporaryFiles();
    std::string error;
    SDL_Surface* picture = cache.Load(Svg(0), 64, 32, error, true);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->w, 64);
    SDL_FreeSurface(picture);
    EXPECT_EQ(fs::symlink_status(at).type(), odd.type);
    if (const fs::path target = at.string() + ".target"; fs::exists(target)) {
      EXPECT_TRUE(fs::is_empty(target));
    }
  }
}

}  // namespace
