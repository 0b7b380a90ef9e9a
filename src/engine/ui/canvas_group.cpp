/*
 * Answers whether an object may be used or hit by combining the switches of the enabled groups
 * from the object up to the root. One group that is off decides it; with no group the answer is
 * true.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"

namespace engine {

namespace {
template <class Step>
void ForEachGroup(const GameObject& object, Step step) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    for (auto* g : t->gameObject().GetComponents<CanvasGroup>())
      if (g->enabled()) step(*g);
}
}  // namespace

bool CanvasGroup::GroupsInteractable(const GameObject& object) {
  bool on = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.interactable; });
  return on;
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject& object) {
  bool on = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
  return on;
}

}  // namespace engine
