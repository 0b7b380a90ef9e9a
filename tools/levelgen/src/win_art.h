#pragma once
// The overlay shown at the win: a ring of light around the drawn part and twinkles beside it.
// Nothing of it covers the drawn line itself, so the solved picture stays fully visible.
#include <string>
#include <vector>

#include "geometry.h"
#include "rng.h"

namespace levelgen {

// The pieces of the outline that runs at `distance` around the line `pts` (a loop when its
// first and last points are equal): both sides, and round ends on an open line. Points closer
// than `distance` to the line (inside tight bends) are left out, splitting the outline.
std::vector<std::vector<Vec>> HaloAround(const std::vector<Vec>& pts, double distance);

// The overlay as an SVG document of the picture's size; `solution` and `spots` (where the
// twinkles gather, such as the hint markers) are in picture space.
std::string WinOverlaySvg(const Path& solution, const std::vector<Vec>& spots, double width,
                          double height, Rng& rng);

}  // namespace levelgen
