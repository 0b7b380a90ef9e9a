#pragma once
// PictureDiskCache: rasterised SVG pictures kept as PNG files in the cache folder, named by a
// hash of the SVG file's content and the pixel size asked for, so that a picture is rasterised
// once per install and size, not once per launch. Entries are written by the checked atomic write
// and read only when they are regular files; an entry that cannot be read is made again (with a
// log line).
#include <filesystem>
#include <string>

struct SDL_Surface;

namespace backends::sdl {

class PictureDiskCache {
 public:
  explicit PictureDiskCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // As LoadPictureSurface; SVGs come from the cache when they are in it, else are rasterised
  // and, with `store`, stored (encoding a PNG takes longer than rasterising: the main thread
  // leaves that to the workers). Safe to call from several threads for different pictures.
  SDL_Surface* Load(const std::string& file, int widthPx, int heightPx, std::string& error,
                    bool store) const;

  // The entry's file for a picture and size ("" when the picture cannot be read).
  std::filesystem::path EntryFor(const std::string& file, int widthPx, int heightPx) const;
  // The picture of an entry (the caller frees it), nullptr when there is none or it is
  // unreadable (logged).
  SDL_Surface* Read(const std::filesystem::path& entry) const;
  // Writes the picture as the entry by the checked atomic write (a failure is logged).
  void Store(const std::filesystem::path& entry, SDL_Surface* surface) const;
  // Removes what writes cut off by a killed run left in the folder; called at start.
  void RemoveStaleTemporaryFiles() const;

 private:
  std::filesystem::path folder_;
};

}  // namespace backends::sdl
