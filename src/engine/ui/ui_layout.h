#pragma once
// UiLayout (a World service): places every enabled root canvas and lays out its RectTransforms,
// once per frame after LateUpdate and on demand (the renderer and the ray-cast call Apply first).
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class Canvas;

class UiLayout : public WorldService {
 public:
  explicit UiLayout(World& world);

  void Apply();
  // Enabled root canvases, in the order they were enabled.
  const std::vector<Canvas*>& canvases() const { return canvases_; }

 private:
  friend class Canvas;
  static void LayOutChildren(Transform& parent, const Rect& parentRect);
  World& world_;
  std::vector<Canvas*> canvases_;
};

}  // namespace engine
