/*
 * Edits the points of a line and keeps the component in the RenderContext's list of lines while it
 * is enabled.
 */
#include "engine/render/line_renderer.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_context.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) count = 0;
  // Growing {A, B} to 4 gives A, B, B, B; when shrinking, resize ignores the fill.
  Vec3 fill = positions_.empty() ? Vec3{} : positions_.back();
  positions_.resize(static_cast<size_t>(count), fill);
}

Vec3 LineRenderer::GetPosition(int index) const {
  // On an empty line every index fails, and the caller gets a default Vec3.
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer position index out of range: " + std::to_string(index));
    return {};
  }
  return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer position index out of range: " + std::to_string(index));
    return;
  }
  positions_[static_cast<size_t>(index)] = position;
}

void LineRenderer::SetPositions(std::span<const Vec3> positions) {
  // Replaces the count as well as the values. The span must not view this line's own positions, as
  // assign forbids iterators into its own vector.
  positions_.assign(positions.begin(), positions.end());
}

void LineRenderer::OnEnable() { RenderContext::Add(world().Service<RenderContext>().lines, this); }

void LineRenderer::OnDisable() {
  RenderContext::Remove(world().Service<RenderContext>().lines, this);
}

}  // namespace engine
