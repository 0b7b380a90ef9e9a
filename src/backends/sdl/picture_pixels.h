#pragma once
// What a picture's pixels show: whether every one is opaque, and where those that are not clear
// lie, as a whole and row by row.
#include <cstdint>
#include <vector>

#include "platform/render_device.h"

struct SDL_Surface;

namespace backends::sdl {

// The texels of one row of a picture that are not clear: [first, end), none when end <= first.
// Copies given a picture's rows skip what is clear in each: it would leave the target as it is.
struct RowExtent {
  int first = 0, end = 0;
};

// Every pixel has full alpha (a surface without alpha counts as opaque).
bool IsOpaqueSurface(SDL_Surface* surface);

// Every one of width x height 32-bit pixels has all of `alpha`'s bits set.
bool EveryAlphaFull(const void* pixels, int pitch, int width, int height, uint32_t alpha);

// The bounds of the pixels with any alpha, and in `rows` each row's (none when nothing shows or
// the surface is not 32-bit with alpha).
platform::UvRect FindVisible(SDL_Surface* surface, std::vector<RowExtent>& rows);

// A rectangle of opaque pixels (none: u0 >= u1): from the middle row, grown a row at a time
// towards the side whose run of opaque pixels through the middle column is wider, keeping the
// largest area seen. A panel with round corners gives its inside.
platform::UvRect FindOpaqueArea(SDL_Surface* surface);

}  // namespace backends::sdl
