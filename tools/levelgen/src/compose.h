#pragma once
// Places a motif on a level picture: a pastel backdrop with a few decorations, and the motif
// at a slightly varied size, position and facing.
#include "canvas.h"
#include "motif.h"
#include "rng.h"

namespace levelgen {

// The picture: 640 x 700 picture pixels, shown centred at (0, 60) of the level's 720 x 1280
// reference screen, one picture pixel per reference pixel.
inline constexpr double kPictureWidth = 640;
inline constexpr double kPictureHeight = 700;
inline constexpr Vec kPictureCentreInLevel{0, 60};

// Picture space (y down, origin top-left) to level space (y up, origin at the screen centre).
Vec PictureToLevel(Vec p);

struct Placement {
  Vec centre{kPictureWidth / 2, kPictureHeight / 2};
  double scale = 1;
  bool mirror = false;
  Xform ToPicture() const;
};

// Draws the backdrop and the motif with the missing part `missing` into `canvas`.
Placement Compose(Canvas& canvas, const Motif& motif, Rng& rng);

}  // namespace levelgen
