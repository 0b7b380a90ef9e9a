#pragma once
// RectMask2D: clips the drawing and the ray-cast hits of its descendants to its rectangle
// (the screen-aligned bounds of it), e.g. the viewport of a scrolling list.
#include "engine/core/component.h"

namespace engine {

class RectMask2D : public Component {};

}  // namespace engine
