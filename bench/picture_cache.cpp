// Costs of keeping the picture disk cache within its bound: what reading an entry adds on the
// thread that reads it (setting its time of use), and a worker's store that finds the folder over
// its bound and prunes it (1,000 entries, the 140 levels' set at 720 x 1280 is 869).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "backends/sdl/picture_disk_cache.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 1000;
constexpr size_t kEntryBytes = 1024;

fs::path ScratchDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("bench_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Entries as the cache names them, of `size` and of another window's size, half each; what prunes
// them never reads them.
void Fill(const fs::path& folder) {
  const std::string bytes(kEntryBytes, 'x');
  for (int i = 0; i < kEntries; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "%016x-100-%s.png", i, i % 2 ? "64x32" : "96x48");
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }
}

std::string Svg(const fs::path& folder) {
  const fs::path svg = folder / "picture.svg";
  std::ofstream(svg) << "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='32'>"
                        "<rect width='32' height='32' fill='red'/></svg>";
  return svg.string();
}

void BM_PictureCacheTimeOfUse(benchmark::State& state) {
  const fs::path dir = ScratchDir("picture_cache_use");
  const fs::path entry = dir / "0123456789abcdef-100-64x32.png";
  std::ofstream(entry) << "x";
  for (auto _ : state)
    benchmark::DoNotOptimize(::utimensat(AT_FDCWD, entry.c_str(), nullptr, AT_SYMLINK_NOFOLLOW));
  fs::remove_all(dir);
}
BENCHMARK(BM_PictureCacheTimeOfUse)->Unit(benchmark::kMicrosecond);

// A store into a full folder: arg 0, within the bound (the first store of a run counts the
// folder); arg 1, over it (a quarter and more of the entries removed).
void BM_PictureCacheStoreInAFullFolder(benchmark::State& state) {
  const fs::path dir = ScratchDir("picture_cache_prune");
  const std::string svg = Svg(dir);
  const uint64_t bound = state.range(0) ? kEntries * kEntryBytes * 9 / 10 : uint64_t{1} << 30;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir / "pictures");
    fs::create_directories(dir / "pictures");
    Fill(dir / "pictures");
    backends::sdl::PictureDiskCache cache(dir / "pictures", bound);
    std::string error;
    SDL_Surface* picture = cache.Load(svg, 64, 32, error, false);
    state.ResumeTiming();
    cache.Store(cache.EntryFor(svg, 64, 32), picture);
    state.PauseTiming();
    SDL_FreeSurface(picture);
    state.ResumeTiming();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_PictureCacheStoreInAFullFolder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
