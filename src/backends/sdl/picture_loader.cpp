#include "backends/sdl/picture_loader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>

namespace backends::sdl {
namespace {

SDL_Surface* RasteriseSvg(const std::string& file, int width, int height) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return nullptr;
  // SDL_image keeps a little memory of every file it fails to parse; most bad files it can
  // recognise as no SVG at all beforehand.
  if (!IMG_isSVG(rw)) {
    SDL_RWclose(rw);
    SDL_SetError("not an SVG picture");
    return nullptr;
  }
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  return surface;
}

}  // namespace

bool IsSvgFile(const std::string& file) {
  if (file.size() < 4) return false;
  std::string ext = file.substr(file.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".svg";
}

SDL_Surface* LoadPictureSurface(const std::string& file, int widthPx, int heightPx,
                                std::string& error) {
  SDL_Surface* surface = nullptr;
  if (!IsSvgFile(file)) {
    surface = IMG_Load(file.c_str());
  } else if (widthPx > 0 && heightPx > 0) {
    // SDL_image fits the picture inside the box; to fill a box of another shape, rasterise so
    // the picture covers it and let drawing scale it down along the longer side.
    surface = RasteriseSvg(file, widthPx, 0);
    if (surface && surface->h < heightPx) {
      SDL_FreeSurface(surface);
      surface = RasteriseSvg(file, 0, heightPx);
    }
  } else {
    surface = RasteriseSvg(file, std::max(widthPx, 0), std::max(heightPx, 0));
  }
  if (!surface) error = IMG_GetError();
  return surface;
}

}  // namespace backends::sdl
