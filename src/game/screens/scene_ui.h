#pragma once
// What the code that builds the first scene shares with its templates (assets/Scenes/): the ink
// of the art and the drawing order over the game canvas.
#include "engine/core/math.h"

namespace game {

constexpr engine::Color kInk{0.184f, 0.165f, 0.239f, 1};  // #2f2a3d, the outline of all the art

// Drawing order over the game canvas (0): the win dialog's effects (1), then the dimming panel and
// the rate prompt (2), then the stroke; the overlay canvas (pencil, curtain, 10) comes after all of
// them. The templates give the first two as numbers.
constexpr int kStrokeSortingOrder = 5;

}  // namespace game
