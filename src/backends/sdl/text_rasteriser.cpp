/*
 * Turns a string into a white SDL surface, with file contents and fonts cached for the object's
 * lifetime. Render clears the error and asks Font for the font, which reads the file on first use
 * and opens each size from those bytes. It then picks single-line or wrapped drawing.
 */
#include "backends/sdl/text_rasteriser.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace backends::sdl {

TextRasteriser::~TextRasteriser() {
  // Open fonts still read from the bytes in files_, so they are closed here, before the members
  // are destroyed.
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
}

TTF_Font* TextRasteriser::Font(const std::string& file, int pixelSize, std::string& error) {
  auto key = std::make_pair(file, pixelSize);
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    auto [data, fresh] = files_.try_emplace(file);
    if (fresh) {
      std::ifstream in(file, std::ios::binary);
      data->second.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The font keeps pointing into this vector, which stays valid because map entries do not move
    // and the content is not changed after the first read.
    const std::vector<char>& bytes = data->second;
    TTF_Font* font =
        bytes.empty()
            ? nullptr
            : TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, pixelSize);
    // Unhinted, as phones draw text: the glyphs load about three times as fast, which counts
    // where a fitted text tries a size or two.
    if (font) TTF_SetFontHinting(font, TTF_HINTING_NONE);
    if (!font) error = bytes.empty() ? "cannot read " + file : std::string(TTF_GetError());
    // A failure is stored too, so the same file and size are not tried again; later calls get only
    // the general message.
    it = fonts_.emplace(key, font).first;
  } else if (!it->second) {
    error = "the font could not be opened";
  }
  return it->second;
}

SDL_Surface* TextRasteriser::Render(const std::string& utf8, const std::string& fontFile,
                                    int pixelSize, int wrapWidthPx, std::string& error) {
  error.clear();
  if (utf8.empty() || pixelSize <= 0) return nullptr;
  TTF_Font* font = Font(fontFile, pixelSize, error);
  if (!font) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  bool multiLine = wrapWidthPx > 0 || utf8.find('\n') != std::string::npos;
  SDL_Surface* surface = multiLine ? TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), white,
                                                                    std::max(wrapWidthPx, 0))
                                   : TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
  if (!surface) {
    // Text made only of characters without width (spaces) has nothing to draw.
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0 && w == 0) return nullptr;
    error = TTF_GetError();
  }
  return surface;
}

}  // namespace backends::sdl
