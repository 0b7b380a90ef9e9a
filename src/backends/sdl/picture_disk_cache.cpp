#include "backends/sdl/picture_disk_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

#include "backends/sdl/picture_loader.h"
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
  std::error_code ec;
  if (entry.empty() || !fs::exists(entry, ec)) return nullptr;
  if (SDL_Surface* cached = AsArgb(IMG_Load(entry.string().c_str()))) return cached;
  platform::Log::Error("Picture cache entry is unreadable, made again: " + entry.string());
  return nullptr;
}

void PictureDiskCache::Store(const fs::path& entry, SDL_Surface* surface) const {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  std::ostringstream suffix;
  suffix << ".tmp-" << std::this_thread::get_id();
  fs::path temporary = entry;
  temporary += suffix.str();
  if (IMG_SavePNG(surface, temporary.string().c_str()) == 0) {
    fs::rename(temporary, entry, ec);
    if (ec) platform::Log::Error("Picture cache entry not stored: " + entry.string());
  }
  fs::remove(temporary, ec);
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
