#include "backends/sdl/picture_disk_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "backends/sdl/picture_loader.h"
#include "backends/sdl/png_file.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/regular_file.h"
#include "platform/log.h"

namespace backends::sdl {

namespace fs = std::filesystem;

fs::path PictureDiskCache::EntryFor(const std::string& file, int widthPx, int heightPx) const {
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
  SDL_Surface* cached = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
  if ((cached = AsArgb(cached))) return cached;
  platform::Log::Error("Picture cache entry is unreadable, made again: " + entry.string());
  return nullptr;
}

void PictureDiskCache::Store(const fs::path& entry, SDL_Surface* surface) const {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (std::string error = WritePngFile(entry.string(), surface); !error.empty())
    platform::Log::Error("Picture cache entry not stored: " + entry.string() + ": " + error);
}

void PictureDiskCache::RemoveStaleTemporaryFiles() const {
  // Besides the atomic write's own, the "<entry>.tmp-<thread>" files of earlier versions.
  engine::RemoveStaleTemporaryFiles(
      folder_, [](const std::string& name) { return name.find(".png.tmp-") != std::string::npos; });
}

SDL_Surface* PictureDiskCache::Load(const std::string& file, int widthPx, int heightPx,
                                    std::string& error, bool store) const {
  if (!IsSvgFile(file)) return LoadPictureSurface(file, widthPx, heightPx, error);
  fs::path entry = EntryFor(file, widthPx, heightPx);
  if (SDL_Surface* cached = Read(entry)) return cached;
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
