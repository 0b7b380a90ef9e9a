#pragma once
// RenderContext (a World service): the render device the world draws with (set by the
// application), and the registries of what can be drawn.
#include <vector>

#include "engine/core/world.h"
#include "platform/render_device.h"

namespace engine {

class Camera;
class LineRenderer;
class ParticleSystem;

class RenderContext : public WorldService {
 public:
  explicit RenderContext(World&) {}

  // The device; must outlive its use, set to nullptr before it goes away.
  platform::RenderDevice* device = nullptr;

  // Enabled components, in the order they were enabled.
  std::vector<Camera*> cameras;
  std::vector<LineRenderer*> lines;
  std::vector<ParticleSystem*> particleSystems;

  template <class T>
  static void Add(std::vector<T*>& list, T* item) {
    list.push_back(item);
  }
  template <class T>
  static void Remove(std::vector<T*>& list, T* item) {
    std::erase(list, item);
  }
};

}  // namespace engine
