// icon_png: rasterises an SVG picture into a square PNG of a given size with SDL2_image, the
// same SVG loader the game draws its pictures with. Used at build time for the desktop icons.
//   icon_png IN.svg SIZE OUT.png
#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  int size = 0;
  if (argc != 4 ||
      std::from_chars(argv[2], argv[2] + std::strlen(argv[2]), size).ec != std::errc() ||
      size < 16 || size > 4096) {
    std::fprintf(stderr, "usage: icon_png IN.svg SIZE OUT.png (SIZE 16 to 4096)\n");
    return 2;
  }
  SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
  SDL_Surface* picture = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
  if (in) SDL_RWclose(in);
  if (!picture) {
    std::fprintf(stderr, "icon_png: cannot read %s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  int saved = IMG_SavePNG(picture, argv[3]);
  SDL_FreeSurface(picture);
  if (saved != 0) {
    std::fprintf(stderr, "icon_png: cannot write %s: %s\n", argv[3], IMG_GetError());
    return 1;
  }
  return 0;
}
