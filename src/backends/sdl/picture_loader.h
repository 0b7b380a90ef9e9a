#pragma once
// Decoding picture files into SDL surfaces: PNG as it is, SVG rasterised at a chosen size.
#include <string>

struct SDL_Surface;

namespace backends::sdl {

bool IsSvgFile(const std::string& file);

// The natural size of an SVG picture from its root element's width and height (or viewBox),
// read from the file's text without rasterising it; false when the file does not say.
bool ReadSvgSize(const std::string& file, int& width, int& height);

// A new 32-bit ARGB surface (the caller frees it), or nullptr with the reason in `error`.
// SVGs are rasterised to fit widthPx x heightPx (either may be 0 to keep the picture's aspect;
// both 0: its natural size); other pictures ignore the size.
SDL_Surface* LoadPictureSurface(const std::string& file, int widthPx, int heightPx,
                                std::string& error);
// As LoadPictureSurface, in the format the decoder or rasteriser made it in (SVGs: RGBA32, the
// format PNG files are written from without converting).
SDL_Surface* MakePictureSurface(const std::string& file, int widthPx, int heightPx,
                                std::string& error);

// `surface` as 32-bit ARGB, the format the renderers draw without converting: itself, or a
// converted copy (`surface` freed). nullptr when converting fails (`surface` freed too).
SDL_Surface* AsArgb(SDL_Surface* surface);

}  // namespace backends::sdl
