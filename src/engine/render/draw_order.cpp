/*
 * Walks from the transform up to its root collecting sibling indices, then reverses them into
 * root-first order.
 */
#include "engine/render/draw_order.h"

namespace engine {

std::vector<int> HierarchyPath(const Transform& t) {
  std::vector<int> path;
  for (const Transform* p = &t; p; p = p->parent()) path.push_back(p->GetSiblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace engine
