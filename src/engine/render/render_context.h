#pragma once
// RenderContext (a World service): the render device the world draws with (set by the
// application), and the registries of what can be drawn.
#include <unordered_map>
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

  // The size in device pixels each picture was drawn at in recent frames, and since which frame,
  // so that a picture that keeps a scaled size is rasterised at that size (see renderer.cpp).
  struct DrawnSize {
    int width = 0, height = 0;
    long since = 0;      // the frame this size was first seen in
    long lastSeen = 0;   // the last frame it was drawn in
    bool asked = false;  // the device was asked to make it at this size
  };
  std::unordered_map<const void*, DrawnSize> drawnSizes;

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
