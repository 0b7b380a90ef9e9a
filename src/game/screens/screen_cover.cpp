/*
 * Switches the listed objects off when a cover is enabled, and on again when it is disabled,
 * unless another cover still lists them.
 */
#include "game/screens/screen_cover.h"

#include <algorithm>

#include "engine/core/world.h"

namespace game {

void ScreenCover::OnEnable() {
  for (const auto& object : covered)
    if (object && !object->isDestroyed()) object->SetActive(false);
}

void ScreenCover::OnDisable() {
  const auto shown = world().FindObjectsOfType<ScreenCover>();
  for (const auto& object : covered) {
    if (!object || object->isDestroyed()) continue;
    const bool stillCovered = std::any_of(shown.begin(), shown.end(), [&](ScreenCover* other) {
      // With two covers over one object, closing the first leaves it off and closing the second
      // restores it.
      return other != this && std::any_of(other->covered.begin(), other->covered.end(),
                                          [&](const auto& o) { return o.get() == object.get(); });
    });
    if (!stillCovered) object->SetActive(true);
  }
}

}  // namespace game
