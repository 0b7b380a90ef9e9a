/*
 * Holds textures that are no longer drawn and hands them out again by exact size. Keep appends and
 * Take removes, so the list stays oldest first and dropping index 0 evicts the oldest. The byte
 * total follows each change, at four bytes a pixel.
 */
#include "backends/sdl/spare_textures.h"

#include <SDL.h>

namespace backends::sdl {
namespace {
// Smaller pictures come from memory the allocator has touched before: nothing to save.
constexpr size_t kSmallest = size_t{256} << 10;

size_t BytesOf(int width, int height) { return size_t(width) * size_t(height) * 4; }
}  // namespace

SpareTextures::~SpareTextures() { Clear(); }

void SpareTextures::Clear() {
  for (const Spare& s : spares_) SDL_DestroyTexture(s.texture);
  spares_.clear();
  bytes_ = 0;
}

void SpareTextures::SetLimits(size_t bytes, long frames) {
  maxBytes_ = bytes;
  maxFrames_ = frames;
  while (bytes_ > maxBytes_) Drop(0);
}

SDL_Texture* SpareTextures::Take(int width, int height) {
  for (size_t i = spares_.size(); i-- > 0;)
    if (spares_[i].width == width && spares_[i].height == height) {
      SDL_Texture* texture = spares_[i].texture;
      bytes_ -= BytesOf(width, height);
      spares_.erase(spares_.begin() + std::ptrdiff_t(i));
      return texture;
    }
  return nullptr;
}

void SpareTextures::Keep(SDL_Texture* texture, int width, int height, long frame) {
  size_t bytes = BytesOf(width, height);
  // This check also bounds the loop below: it ends at the latest when nothing is kept, before Drop
  // could index an empty list. A 256 x 256 picture, 262144 bytes, is just large enough. With the
  // initial limit of 0 nothing is kept.
  if (bytes < kSmallest || bytes > maxBytes_) {
    SDL_DestroyTexture(texture);
    return;
  }
  while (bytes_ + bytes > maxBytes_) Drop(0);
  spares_.push_back({texture, width, height, frame});
  bytes_ += bytes;
}

void SpareTextures::DropOld(long frame) {
  while (!spares_.empty() && frame - spares_.front().since > maxFrames_) Drop(0);
}

void SpareTextures::Drop(size_t index) {
  SDL_DestroyTexture(spares_[index].texture);
  bytes_ -= BytesOf(spares_[index].width, spares_[index].height);
  spares_.erase(spares_.begin() + std::ptrdiff_t(index));
}

}  // namespace backends::sdl
