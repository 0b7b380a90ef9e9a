#pragma once
// CanvasGroup: an alpha that multiplies its whole subtree, and switches for the subtree's
// interaction (buttons) and ray-cast hits.
#include "engine/core/component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
 public:
  bool interactable = true;
  bool blocksRaycasts = true;

  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a; }

  // False when an enabled group on `object` or above it is not interactable.
  static bool GroupsInteractable(const GameObject& object);
  // False when an enabled group on `object` or above it does not block ray-casts.
  static bool GroupsBlockRaycasts(const GameObject& object);

 private:
  float alpha_ = 1;
};

}  // namespace engine
