#pragma once
// Pictures written as PNG files: encoded in memory, then written by the checked atomic write, so
// a full disk gives an error rather than a cut-off file, and only a regular file is replaced.
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace backends::sdl {

// The PNG encoding of a surface; empty when encoding fails.
std::vector<uint8_t> EncodePng(SDL_Surface* surface);

// Writes the surface as a PNG file at `path`, replacing a regular file there. "" on success, the
// reason otherwise.
std::string WritePngFile(const std::string& path, SDL_Surface* surface);

}  // namespace backends::sdl
