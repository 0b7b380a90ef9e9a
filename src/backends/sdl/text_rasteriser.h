#pragma once
// Text drawn with SDL2_ttf: fonts opened once per file and size, glyphs rendered white on
// transparent so the device can tint them. A font file is read into memory once, and every size
// opened from there: read from the file, each glyph loaded costs a seek and a read.
#include <map>
#include <string>
#include <utility>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's name

namespace backends::sdl {

class TextRasteriser {
 public:
  TextRasteriser() = default;
  ~TextRasteriser();
  TextRasteriser(const TextRasteriser&) = delete;
  TextRasteriser& operator=(const TextRasteriser&) = delete;

  // A new surface (the caller frees it), or nullptr: with the reason in `error` when the font
  // cannot be opened or the text not drawn, with `error` empty when there is nothing to draw.
  // Lines break at '\n' and, when wrapWidthPx > 0, at that width.
  SDL_Surface* Render(const std::string& utf8, const std::string& fontFile, int pixelSize,
                      int wrapWidthPx, std::string& error);

 private:
  TTF_Font* Font(const std::string& file, int pixelSize, std::string& error);

  std::map<std::string, std::vector<char>> files_;          // empty: could not be read
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;  // nullptr: could not be opened
};

}  // namespace backends::sdl
