// The picture cache's files: an entry is read only when it is a regular file and written only by
// the checked atomic write, so a FIFO in its place holds up no one and a full disk leaves no
// cut-off PNG behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "backends/sdl/picture_disk_cache.h"
#include "engine/core/log.h"
#include "support/file_size_limit.h"
#include "support/offscreen.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using backends::sdl::PictureDiskCache;

class PictureCacheFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(testing_app::Fixture("pictures/halves.svg"), svg);
    fs::create_directories(pictures);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pictures))
      names.push_back(entry.path().filename().string());
    return names;
  }

  const test::TempFolder temp_{"picture_cache_files"};
  const std::string svg = (temp_.path() / "halves.svg").string();
  const fs::path pictures = temp_.path() / "pictures";
  PictureDiskCache cache{pictures};
  engine::ScopedLogCapture log;
};

TEST_F(PictureCacheFilesTest, AFifoAsAnEntryIsPassedOverAndLeftAlone) {
  const fs::path entry = cache.EntryFor(svg, 64, 32);
  ASSERT_EQ(::mkfifo(entry.c_str(), 0644), 0);
  auto loading = std::async(std::launch::async, [&] {
    std::string error;
    SDL_Surface* picture = cache.Load(svg, 64, 32, error, true);
    const bool made = picture && picture->w == 64;
    SDL_FreeSurface(picture);
    return made;
  });
  if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ::close(::open(entry.c_str(), O_WRONLY | O_NONBLOCK));  // lets a blocked reader go
    FAIL() << "reading the entry waited on a FIFO";
  }
  EXPECT_TRUE(loading.get()) << "the picture is made anew";
  EXPECT_TRUE(log->Contains("Picture cache entry is unreadable, made again: " + entry.string() +
                            ": is not a regular file"));
  EXPECT_TRUE(log->Contains("Picture cache entry not stored: " + entry.string() +
                            ": is not a regular file"));
  EXPECT_EQ(fs::symlink_status(entry).type(), fs::file_type::fifo);
  EXPECT_EQ(Names().size(), 1u) << "no temporary file left";
}

TEST_F(PictureCacheFilesTest, AFullDiskStoresNoCutOffEntry) {
  const fs::path entry = cache.EntryFor(svg, 256, 128);
  std::string error;
  SDL_Surface* picture = nullptr;
  {
    testing_support::ScopedFileSizeLimit full(100);  // far less than the PNG
    picture = cache.Load(svg, 256, 128, error, true);
  }
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->w, 256);
  SDL_FreeSurface(picture);
  EXPECT_TRUE(log->Contains("Picture cache entry not stored: " + entry.string()));
  EXPECT_TRUE(Names().empty()) << "neither the entry nor a temporary file";
  // With room again, the picture is stored whole and read back.
  SDL_FreeSurface(cache.Load(svg, 256, 128, error, true));
  SDL_Surface* read = cache.Read(entry);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->w, 256);
  SDL_FreeSurface(read);
}

}  // namespace
