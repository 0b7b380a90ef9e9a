#pragma once
// SpareTextures: the textures of pictures let go, kept a little while for the next picture of
// the same size. With the software renderer a new texture costs the first touch of its memory (a
// page fault every 4 KB, about a microsecond each on a virtual machine) and SDL's clearing of it:
// 1.5 ms for a level's picture, 3-5 ms for a screen-sized one, where a kept one costs only the
// copy of the pixels. Level pictures, posters and full-screen backdrops come in a few sizes.
#include <cstddef>
#include <vector>

struct SDL_Texture;

namespace backends::sdl {

class SpareTextures {
 public:
  SpareTextures() = default;
  ~SpareTextures();  // destroys what is kept
  SpareTextures(const SpareTextures&) = delete;
  SpareTextures& operator=(const SpareTextures&) = delete;

  // At most `bytes` are kept (the oldest go first), none for longer than `frames` frames.
  void SetLimits(size_t bytes, long frames);
  // A kept texture of that size, no longer kept; nullptr when there is none.
  SDL_Texture* Take(int width, int height);
  // Keeps the texture of a picture of 32-bit pixels let go at `frame`; destroys it when it is
  // too small to be worth keeping or larger than what may be kept.
  void Keep(SDL_Texture* texture, int width, int height, long frame);
  // Destroys the textures kept for too long by `frame`.
  void DropOld(long frame);
  void Clear();  // destroys them all (before their renderer is)
  size_t bytes() const { return bytes_; }
  size_t count() const { return spares_.size(); }

 private:
  struct Spare {
    SDL_Texture* texture;
    int width, height;
    long since;
  };
  void Drop(size_t index);

  std::vector<Spare> spares_;  // oldest first
  size_t bytes_ = 0, maxBytes_ = 0;
  long maxFrames_ = 0;
};

}  // namespace backends::sdl
