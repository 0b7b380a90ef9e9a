/*
 * Keeps rasterised SVGs as PNG entries in one folder. Load gets an entry's path from EntryFor,
 * tries Read, and on a miss makes the picture and, if asked, passes it to Store. Read and Store
 * both note the entry's size in sizesUsed_ and leave a fresh modification time, the two things
 * Prune orders entries by. Store also adds to bytes_ and calls Prune when the total is not yet
 * counted or is over the bound. The file work runs without mutex_, which covers only sizesUsed_.
 */
#include "backends/sdl/picture_disk_cache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "backends/sdl/picture_loader.h"
#include "backends/sdl/png_file.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/real_folder.h"
#include "engine/storage/regular_file.h"
#include "platform/log.h"

namespace backends::sdl {

namespace fs = std::filesystem;

namespace {

// "WxH" of an entry named "<hash>-<length>-WxH.png"; "" for any other name.
std::string SizeOf(const std::string& name) {
  const size_t dash = name.rfind('-');
  // A name starting with a dot belongs to a write under way and is no entry. The ".png" ending
  // also means the last dash lies before the final four characters, so the length below cannot
  // wrap under zero.
  if (dash == std::string::npos || !name.ends_with(".png") || name.starts_with(".")) return {};
  // Takes off the dash (1) and ".png" (4): in "9f-120-64x32.png", 16 characters with the last dash
  // at 6, that leaves 16 - 6 - 1 - 4 = 5 characters, "64x32".
  return name.substr(dash + 1, name.size() - dash - 1 - 4);
}

struct Entry {
  fs::path path;
  uint64_t bytes = 0;
  timespec used{};
  bool otherSize = false;
};

// Removed first: entries of sizes this run has not used, then the least recently used.
bool RemovedBefore(const Entry& a, const Entry& b) {
  if (a.otherSize != b.otherSize) return a.otherSize;
  if (a.used.tv_sec != b.used.tv_sec) return a.used.tv_sec < b.used.tv_sec;
  return a.used.tv_nsec < b.used.tv_nsec;
}

}  // namespace

PictureDiskCache::PictureDiskCache(fs::path folder, uint64_t mostBytes)
    : folder_(std::move(folder)), mostBytes_(mostBytes) {
  // On failure usable_ stays false, so EntryFor gives an empty path, which Read and Store both
  // ignore.
  if (std::error_code error = engine::MakeRealFolder(folder_))
    platform::Log::Error("Picture cache folder unusable, pictures are not kept on disk: " +
                         folder_.string() + ": " + error.message());
  else
    usable_ = true;
}

void PictureDiskCache::Used(const fs::path& entry) const {
  std::string size = SizeOf(entry.filename().string());
  std::lock_guard lock(mutex_);
  sizesUsed_.insert(std::move(size));
}

// The name depends on the content, not on the file's path: an edited SVG gets a new entry and its
// old one is left to be pruned, while two equal files share one. The whole file is read on each
// call.
fs::path PictureDiskCache::EntryFor(const std::string& file, int widthPx, int heightPx) const {
  if (!usable_) return {};
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  char name[64];
  std::snprintf(name, sizeof name, "%016zx-%zu-%dx%d.png", std::hash<std::string>{}(content),
                content.size(), widthPx, heightPx);
  return folder_ / name;
}

SDL_Surface* PictureDiskCache::Read(const fs::path& entry) const {
  if (entry.empty()) return nullptr;
  std::error_code error;
  std::optional<std::string> png = engine::ReadRegularFile(entry, error);
  if (!png) {
    if (error != std::errc::no_such_file_or_directory)
      platform::Log::Error("Picture cache entry is unreadable, made again: " + entry.string() +
                           ": " + error.message());
    return nullptr;
  }
  const std::string& bytes = *png;
  // SDL reads the bytes in place without copying them, so png must outlive the decoding. The final
  // 1 makes SDL_image close the stream, also when decoding fails.
  SDL_Surface* cached = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
  // AsArgb passes nullptr through, so a failed decode and a failed conversion both end at the log
  // line below.
  if ((cached = AsArgb(cached))) {
    // Its time of use; a link in its place is not followed (and was not read).
    ::utimensat(AT_FDCWD, entry.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
    Used(entry);
    return cached;
  }
  platform::Log::Error("Picture cache entry is unreadable, made again: " + entry.string());
  return nullptr;
}

void PictureDiskCache::Store(const fs::path& entry, SDL_Surface* surface) const {
  if (!usable_ || entry.empty()) return;
  if (std::string error = WritePngFile(entry.string(), surface); !error.empty()) {
    platform::Log::Error("Picture cache entry not stored: " + entry.string() + ": " + error);
    return;
  }
  // Noted before a possible Prune, so that the entry just written counts as one of this run's
  // sizes and is not among the first removed.
  Used(entry);
  struct stat info {};
  const int64_t bytes = ::lstat(entry.c_str(), &info) == 0 ? int64_t(info.st_size) : 0;
  int64_t before = bytes_.load();
  // Counted once per run, by the first store, then kept up to date.
  while (before >= 0 && !bytes_.compare_exchange_weak(before, before + bytes)) {
  }
  if (before < 0 || uint64_t(before + bytes) > mostBytes_) Prune();
}

void PictureDiskCache::Prune() const {
  std::unique_lock pruning(pruning_, std::try_to_lock);
  // Whoever holds the lock is already pruning, so waiting to do it again would only hold up this
  // store.
  if (!pruning) return;
  std::set<std::string> sizesUsed;
  {
    // Copied, so that other threads can go on noting sizes while the folder is walked.
    std::lock_guard lock(mutex_);
    sizesUsed = sizesUsed_;
  }
  std::vector<Entry> entries;
  uint64_t total = 0;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(folder_, ec)) {
    const std::string size = SizeOf(item.path().filename().string());
    struct stat info {};
    // Only entries: not the hidden files of writes under way, nor anything not a regular file.
    if (size.empty() || ::lstat(item.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
      continue;
    entries.push_back({item.path(), uint64_t(info.st_size), info.st_mtim, !sizesUsed.count(size)});
    total += uint64_t(info.st_size);
  }
  if (total > mostBytes_) {
    std::sort(entries.begin(), entries.end(), RemovedBefore);
    // Going below the bound leaves room for further stores before the next prune: with the default
    // 64 MB, removal stops at 48 MB or less.
    const uint64_t target = mostBytes_ / 4 * 3;
    size_t removed = 0, otherSizes = 0;
    const uint64_t over = total;
    for (const Entry& entry : entries) {
      if (total <= target) break;
      // An entry that could not be removed stays in the total, and the loop goes on to the next
      // one.
      if (!fs::remove(entry.path, ec)) continue;
      total -= entry.bytes;
      ++removed;
      otherSizes += entry.otherSize;
    }
    platform::Log::Info("Picture cache over its " + std::to_string(mostBytes_ >> 20) + " MB (" +
                        std::to_string(over >> 20) + " MB): removed " + std::to_string(removed) +
                        " least recently used entries, " + std::to_string(otherSizes) +
                        " of them of sizes this run has not used");
  }
  // Replaces the running sum with what was counted, less what was removed. The first time, this
  // also ends the -1 state, so later stores add to it.
  bytes_ = int64_t(total);
}

void PictureDiskCache::RemoveStaleTemporaryFiles() const {
  if (!usable_) return;
  // Besides the atomic write's own, the "<entry>.tmp-<thread>" files of earlier versions.
  engine::RemoveStaleTemporaryFiles(
      folder_, [](const std::string& name) { return name.find(".png.tmp-") != std::string::npos; });
}

SDL_Surface* PictureDiskCache::Load(const std::string& file, int widthPx, int heightPx,
                                    std::string& error, bool store) const {
  if (!IsSvgFile(file)) return LoadPictureSurface(file, widthPx, heightPx, error);
  fs::path entry = EntryFor(file, widthPx, heightPx);
  if (SDL_Surface* cached = Read(entry)) return cached;
  // The caller does not want to store, or there is no entry to store to: the picture is made
  // directly in its final format.
  if (!store || entry.empty()) return LoadPictureSurface(file, widthPx, heightPx, error);
  // Stored as made, before converting: the PNG writer would convert a copy of its own.
  SDL_Surface* surface = MakePictureSurface(file, widthPx, heightPx, error);
  if (!surface) return nullptr;
  Store(entry, surface);
  surface = AsArgb(surface);
  if (!surface) error = SDL_GetError();
  return surface;
}

}  // namespace backends::sdl
