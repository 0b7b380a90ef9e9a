/*
 * Turns an SDL surface into PNG bytes and puts them in a file. SDL_image writes into an SDL_RWops
 * whose callbacks append to a vector, and the finished bytes then go to the atomic writer in one
 * piece, so no file is touched when encoding fails.
 */
#include "backends/sdl/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <new>

#include "engine/storage/atomic_file.h"

namespace backends::sdl {

// Made in memory so that writing the file stays in checked hands (SDL's own file writer ignores
// a failure of the final flush).
std::vector<uint8_t> EncodePng(SDL_Surface* surface) {
  std::vector<uint8_t> bytes;
  SDL_RWops* out = SDL_AllocRW();
  if (!out) return bytes;
  out->type = SDL_RWOPS_UNKNOWN;
  out->hidden.unknown.data1 = &bytes;
  out->size = [](SDL_RWops* rw) -> Sint64 {
    return Sint64(static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size());
  };
  // A zero offset from the current position or the end answers with the size, which is how SDL
  // asks for the position.
  out->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
    // Appending only: the position is always the end.
    auto size = Sint64(static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size());
    return offset == 0 && whence != RW_SEEK_SET ? size : SDL_SetError("memory PNG: no seeking");
  };
  out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  out->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
    auto* sink = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
    const auto* from = static_cast<const uint8_t*>(data);
    // An exception must not pass through SDL_image's C code, so running out of memory becomes a
    // write of 0 items.
    try {
      sink->insert(sink->end(), from, from + size * count);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    return count;
  };
  out->close = [](SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
  };
  // The 1 has SDL_image close `out`, which frees it; a partial encoding is dropped, since empty
  // means failure.
  if (IMG_SavePNG_RW(surface, out, 1) != 0) bytes.clear();
  return bytes;
}

std::string WritePngFile(const std::string& path, SDL_Surface* surface) {
  std::vector<uint8_t> png = EncodePng(surface);
  if (png.empty()) return IMG_GetError();
  if (std::error_code error = engine::WriteFileAtomically(path, png)) return error.message();
  return {};
}

}  // namespace backends::sdl
