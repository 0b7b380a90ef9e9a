#pragma once
// Level: the component on the root of every level template. It names the parts of the picture
// (before and after poses, the win overlay, the drawing area, checkpoints, hint markers) and
// carries out the level's share of hints and of the win presentation.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/collider2d.h"
#include "engine/ui/canvas_group.h"
#include "game/core/hint_dot.h"
#include "game/core/level_hint.h"
#include "game/core/tutorial.h"

namespace game {

class Level : public engine::Component {
 public:
  engine::Ref<engine::GameObject> poseBefore;         // the unsolved picture, hidden at the win
  engine::Ref<engine::GameObject> poseAfter;          // the solved picture, shown at the win
  engine::Ref<engine::CanvasGroup> winObj;            // overlay that fades in at the win
  engine::Transform* focusWin = nullptr;              // where the win dialog centres the picture
  engine::Ref<engine::Collider2D> drawBoxCollider;    // the drawing area
  std::vector<engine::Ref<LevelHint>> listLevelHint;  // checkpoints, in any order
  std::vector<engine::Ref<HintDot>> listHintDot;      // markers, in the tutorial's order
  engine::Ref<Tutorial> tutorial;                     // found at start; may be none
  std::string missingText;  // string-catalogue key of the sentence that says what is missing

  // The world positions of the markers in order, then the first one again: a closed loop.
  std::vector<engine::Vec3> HintDotArray() const;

  // Hides the game screen's hint button, shows every marker and the tutorial hand, and says what
  // is missing.
  void UseHint();
  // Shows the sentence of `missingText` on the game screen (after a missed stroke, with a hint).
  void SayWhatIsMissing();
  // Hides every marker and the tutorial hand.
  void HideHint();
  // True when every checkpoint has been passed (also when there is none).
  bool PassAllHint() const;
  // Clears the passes of every checkpoint, then of every marker.
  void ResetHintPass();
  // The win presentation, hosted by this level: the overlay fades in over 0.1 s, the poses swap
  // 1 s later, and `callback` runs 2 s after the call. Without `winObj` nothing happens at all.
  void Win(engine::Callback callback);
  // Hides the unsolved picture, shows the solved one and plays a win sound.
  void ShowPoseWin();

 protected:
  void Start() override;
};

}  // namespace game
