#pragma once
// PictureDiskCache: rasterised SVG pictures kept as PNG files in the cache folder, named by a
// hash of the SVG file's content and the pixel size asked for, so that a picture is rasterised
// once per install and size, not once per launch. Entries are written by the checked atomic write
// and read only when they are regular files; an entry that cannot be read is made again (with a
// log line). The folder is used only when it is a real folder (not a link, a file or a FIFO);
// otherwise pictures are made as if nothing were cached (with a log line).
//
// The folder is kept within kMostBytes. Reading an entry sets its modification time, so the
// times order the entries by their last use, across runs and crashes, with no index to keep.
// When a store takes the folder over the bound, the entries are removed down to three quarters of
// it: first those of pixel sizes this run has not used (the sets of other window sizes: every
// size of window asks for pictures at sizes of its own), then the rest, each group the least
// recently used first. The store that does it is a worker's: the main thread never prunes.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

struct SDL_Surface;

namespace backends::sdl {

class PictureDiskCache {
 public:
  static constexpr uint64_t kMostBytes = uint64_t{64} << 20;

  explicit PictureDiskCache(std::filesystem::path folder, uint64_t mostBytes = kMostBytes);

  // As LoadPictureSurface; SVGs come from the cache when they are in it, else are rasterised
  // and, with `store`, stored (encoding a PNG takes longer than rasterising: the main thread
  // leaves that to the workers). Safe to call from several threads for different pictures.
  SDL_Surface* Load(const std::string& file, int widthPx, int heightPx, std::string& error,
                    bool store) const;

  // The entry's file for a picture and size ("" when the picture cannot be read or the folder
  // is unusable).
  std::filesystem::path EntryFor(const std::string& file, int widthPx, int heightPx) const;
  // The picture of an entry (the caller frees it), nullptr when there is none or it is
  // unreadable (logged). A picture read counts as used now.
  SDL_Surface* Read(const std::filesystem::path& entry) const;
  // Writes the picture as the entry by the checked atomic write (a failure is logged), then
  // prunes the folder if it has grown over its bound.
  void Store(const std::filesystem::path& entry, SDL_Surface* surface) const;
  // Removes what writes cut off by a killed run left in the folder; called at start.
  void RemoveStaleTemporaryFiles() const;

 private:
  // Notes the entry's pixel size as one this run uses.
  void Used(const std::filesystem::path& entry) const;
  // Removes entries until the folder is within the bound (see above); another thread pruning
  // meanwhile makes it return at once.
  void Prune() const;

  std::filesystem::path folder_;
  uint64_t mostBytes_;
  bool usable_ = false;
  // The entries' bytes as last counted and stored since; -1 until the first store counts them.
  mutable std::atomic<int64_t> bytes_{-1};
  mutable std::mutex mutex_;                 // guards sizesUsed_
  mutable std::set<std::string> sizesUsed_;  // "WxH" of the entries read or stored this run
  mutable std::mutex pruning_;
};

}  // namespace backends::sdl
