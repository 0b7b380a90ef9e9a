#include "backends/sdl/picture_loader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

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

bool ReadSvgSize(const std::string& file, int& width, int& height) {
  std::ifstream in(file, std::ios::binary);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  size_t start = head.find("<svg");
  size_t end = start == std::string::npos ? start : head.find('>', start);
  if (end == std::string::npos) return false;
  std::string root = head.substr(start, end - start);
  // The value of `name="..."` (or '...') after white space in the root element.
  auto attribute = [&](std::string_view name) -> std::string {
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    for (size_t at = root.find(name); at != std::string::npos; at = root.find(name, at + 1)) {
      if (at == 0 || !space(root[at - 1])) continue;
      size_t i = at + name.size();
      while (i < root.size() && space(root[i])) ++i;
      if (i >= root.size() || root[i] != '=') continue;
      ++i;
      while (i < root.size() && space(root[i])) ++i;
      if (i >= root.size() || (root[i] != '"' && root[i] != '\'')) continue;
      size_t close = root.find(root[i], i + 1);
      if (close == std::string::npos) return {};
      return root.substr(i + 1, close - i - 1);
    }
    return {};
  };
  // Plain numbers or pixels only: other units would need the rasteriser's own conversion.
  auto pixels = [](const std::string& text, float& out) {
    char* rest = nullptr;
    out = std::strtof(text.c_str(), &rest);
    return rest != text.c_str() && (*rest == 0 || std::string(rest) == "px") && out > 0;
  };
  float w = 0, h = 0;
  std::string widthText = attribute("width"), heightText = attribute("height");
  if (!widthText.empty() || !heightText.empty()) {
    if (!pixels(widthText, w) || !pixels(heightText, h)) return false;
  } else {
    float box[4];
    std::istringstream view(attribute("viewBox"));
    if (!(view >> box[0] >> box[1] >> box[2] >> box[3]) || box[2] <= 0 || box[3] <= 0) return false;
    w = box[2];
    h = box[3];
  }
  width = static_cast<int>(std::lround(w));
  height = static_cast<int>(std::lround(h));
  return width > 0 && height > 0;
}

SDL_Surface* MakePictureSurface(const std::string& file, int widthPx, int heightPx,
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

SDL_Surface* LoadPictureSurface(const std::string& file, int widthPx, int heightPx,
                                std::string& error) {
  SDL_Surface* surface = MakePictureSurface(file, widthPx, heightPx, error);
  if (!surface) return nullptr;
  // Converted here, on the thread that made it, so that uploading it is a plain copy.
  surface = AsArgb(surface);
  if (!surface) error = SDL_GetError();
  return surface;
}

SDL_Surface* AsArgb(SDL_Surface* surface) {
  if (!surface || surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  return converted;
}

}  // namespace backends::sdl
