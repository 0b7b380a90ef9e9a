/*
 * Moves a hand picture along a level's hint markers with an endless linear tween; ShowTutorial
 * starts it and HideTutorial kills it, both reaching the tween through the hand's transform.
 */
#include "game/core/tutorial.h"

#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "game/core/game_controller.h"
#include "game/core/level.h"

namespace game {

void Tutorial::ShowTutorial() {
  if (!handObj) return;
  handObj->SetActive(true);
  // The path of the level being played; a level shown outside the game walks its own markers.
  Level* level = GameController::instance ? GameController::instance->currentLevel.get() : nullptr;
  if (!level) level = gameObject().GetComponentInParent<Level>();
  std::vector<engine::Vec3> path = level ? level->HintDotArray() : std::vector<engine::Vec3>{};
  if (path.empty()) {
    engine::Log::Error("Tutorial: the level has no hint markers to follow");
    return;
  }
  engine::Transform& hand = handObj->transform();
  // The first marker has to be read before the path is moved into the tween below. Path's front is
  // only valid because the empty case has returned above.
  hand.SetPosition(path.front());
  world()
      .Service<engine::Tweens>()
      .Path(hand, std::move(path), time, engine::PathType::Linear, 10)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart);
}

void Tutorial::HideTutorial() {
  if (!handObj) return;
  world().Service<engine::Tweens>().Kill(&handObj->transform());
  handObj->SetActive(false);
}

}  // namespace game
