/*
 * Passes a level's hint and win requests on to the objects its template refers to. A hint goes
 * three ways: to the game screen through PlayScreens::current, to the markers in listHintDot, and
 * to the hand, whose Tutorial is looked up among the children in Start. Screens, tutorial and list
 * entries may each be null and are then skipped.
 */
#include "game/core/level.h"

#include "engine/tween/tweens.h"
#include "game/audio/sound_manager.h"
#include "game/core/play_screens.h"
#include "game/util/task_util.h"

namespace game {

void Level::Start() { tutorial = gameObject().GetComponentInChildren<Tutorial>(); }

std::vector<engine::Vec3> Level::HintDotArray() const {
  std::vector<engine::Vec3> path;
  for (const auto& dot : listHintDot)
    if (dot) path.push_back(dot->transform().position());
  // Markers A, B, C give A, B, C, A; the check keeps front() off an empty list.
  if (!path.empty()) path.push_back(path.front());
  return path;
}

void Level::UseHint() {
  if (engine::GameObject* hint =
          PlayScreens::current ? PlayScreens::current->hintButton() : nullptr;
      hint && hint->activeInHierarchy())
    hint->SetActive(false);
  for (const auto& dot : listHintDot)
    if (dot) dot->UseHint();
  if (tutorial) tutorial->ShowTutorial();
  SayWhatIsMissing();
}

void Level::SayWhatIsMissing() {
  if (PlayScreens* screens = PlayScreens::current; screens && !missingText.empty())
    screens->ShowMissingText(missingText);
}

void Level::HideHint() {
  for (const auto& dot : listHintDot)
    if (dot) dot->HideHint();
  if (tutorial) tutorial->HideTutorial();
}

bool Level::PassAllHint() const {
  for (const auto& hint : listLevelHint)
    if (hint && !hint->pass) return false;
  return true;
}

void Level::ResetHintPass() {
  for (const auto& hint : listLevelHint)
    if (hint) hint->ResetPass();
  for (const auto& dot : listHintDot)
    if (dot) dot->ResetPass();
}

void Level::Win(engine::Callback callback) {
  if (!winObj) return;
  world().Service<engine::Tweens>().Fade(*winObj, 1, 0.1f);
  TaskUtil::Delay(
      this,
      [this, callback = std::move(callback)] {
        ShowPoseWin();
        // Started from inside the first delay, so this second counts from the pose swap.
        TaskUtil::Delay(this, callback, 1);
      },
      1);
}

void Level::ShowPoseWin() {
  if (poseBefore) poseBefore->SetActive(false);
  if (poseAfter) poseAfter->SetActive(true);
  if (SoundManager* sound = SoundManager::instance) sound->PlayWinSound();
}

}  // namespace game
