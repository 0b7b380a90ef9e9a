/*
 * Holds a line's points and keeps its raster in step with them. Edits either invalidate the raster
 * from the changed index or release it, and the line is listed in the RenderContext from OnEnable
 * until OnDisable.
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
  Vec3 fill = positions_.empty() ? Vec3{} : positions_.back();
  positions_.resize(static_cast<size_t>(count), fill);
  // Cutting 200 drawn points to 150 invalidates from 150 and forces a redraw; growing leaves the
  // raster valid, as the new index lies past what is drawn.
  if (count == 0)
    raster_.Release(Device());
  else
    raster_.Invalidate(positions_.size());
}

Vec3 LineRenderer::GetPosition(int index) const {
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
  // Writing an equal value must not cost a full redraw.
  if (positions_[static_cast<size_t>(index)] == position) return;
  positions_[static_cast<size_t>(index)] = position;
  raster_.Invalidate(static_cast<size_t>(index));
}

void LineRenderer::SetPositions(std::span<const Vec3> positions) {
  positions_.assign(positions.begin(), positions.end());
  raster_.Release(Device());
}

void LineRenderer::TakePositions(LineRenderer& other) {
  if (&other == this) return;
  positions_ = std::move(other.positions_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  other.positions_.clear();
  raster_.TakeFrom(other.raster_, Device());
}

const platform::RenderDevice* LineRenderer::Device() const {
  // Without a context this gives null, and Release then drops the texture without a destroy call.
  const auto* context = world().FindService<RenderContext>();
  return context ? context->device : nullptr;
}

void LineRenderer::OnEnable() { RenderContext::Add(world().Service<RenderContext>().lines, this); }

void LineRenderer::OnDisable() {
  RenderContext::Remove(world().Service<RenderContext>().lines, this);
  raster_.Release(Device());
}

}  // namespace engine
