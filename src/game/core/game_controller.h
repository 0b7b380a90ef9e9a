#pragma once
// GameController: the game's central component. It captures the player's one-finger stroke,
// tests each sample against the level's colliders, decides on release whether the stroke solves
// the picture and runs the win sequence; it loads and leaves levels, advances and saves progress,
// and asks for the rewarded videos that grant a hint or skip a level.
//
// Scene references and switches (line, levelParent, unlockAllLevel, ...) are read at creation and
// start: set them while the controller's object is inactive, then activate it.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/collider2d.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/core/level.h"
#include "game/core/missed_stroke.h"

namespace game {

class Bridge;
class ImageCapturing;

class GameController : public engine::Component {
 public:
  enum class State { Menu = 0, Play = 1, Winning = 2, Losing = 3 };

  static inline GameController* instance = nullptr;

  State currentState = State::Menu;        // only Play lets the player draw
  engine::Ref<engine::LineRenderer> line;  // draws the stroke
  bool isMousePressed = false;             // a stroke is under way
  std::vector<engine::Vec3> pointsList;    // the stroke's samples, in order
  std::vector<bool> sampleInside;          // for each sample, whether it lay on a collider
  engine::Vec3 mousePos;                   // latest pointer position in world space, z = 80
  engine::Ref<Level> currentLevel;
  engine::Ref<engine::GameObject> currentLevelObject;
  engine::Transform* levelParent = nullptr;  // parent of the instantiated level
  static constexpr std::string_view LevelPath = "Levels/Level_";
  // Interstitials are asked for from this level on.
  static constexpr int32_t FirstLevelWithAds = 3;
  engine::Ref<engine::CanvasScaler> canvasScaler;         // of the game canvas
  engine::Ref<engine::CanvasScaler> captureCanvasScaler;  // of the share picture's canvas
  bool playBeforeLastLevel = false;            // the loaded level is the one before the last
  int32_t currentLevelID = 0;                  // the level loaded; after a win, the next one
  engine::Transform* captureParent = nullptr;  // parent of the level copies made for sharing
  engine::Ref<ImageCapturing> imageCapturing;
  bool unlockAllLevel = false;  // every level open from the start
  bool showPencil = false;      // a pencil follows the finger while drawing
  engine::Ref<engine::Image> pencil;
  int32_t totalPointInside = 0;  // samples of the current stroke that lay on a collider

  // Stroke and win (game_controller.cpp).
  // Marks the checkpoints and shown markers under `point` as passed; true when any collider lies
  // under it. `col` is not consulted: every collider of the scene counts.
  bool HasContainDrawBox(engine::Collider2D* col, engine::Vec3 point);
  // On release: the 85 % rule and the checkpoint rule, then the win sequence.
  void CheckWin();
  // Progress (committed first), the win presentation, the completion event, the interstitial and
  // the win dialog.
  void DOWin();
  void ShowPencil();
  void FocusPencil(engine::Vec2 pos);
  void HidePencil();

  // Level flow (level_flow.cpp).
  // The main camera's aspect ratio rounded to two decimals.
  float CurrentScreenAspect() const;
  void LoadLevel(int32_t id);
  void DestroyLevel();
  void NextLevelData();
  void NextLevel();
  // After a win: the level won was the last, so the current level did not advance past it.
  bool WonTheLastLevel() const;
  void ReplayLevel();
  void ReloadLevel();
  void OnSkipLevelButtonClick();
  void SkipNewLevel();
  void WatchHintVideo();
  void CaptureShare();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ApplyScreenShapeRule();
  // The checkpoints of the current level the stroke has not passed, for the miss cue.
  std::vector<MissedStroke::Ring> MissedCheckpoints() const;
  // Starts making a level's pictures on the device's workers (its template is only read).
  void PrepareLevelArt(int32_t id);
  int32_t artLevelID = 0;   // the level last loaded, whose pictures the device may hold
  double storeRetryAt = 0;  // when unsaved progress is next tried (unscaled seconds)
  // Lets the pictures of level `id` go but those the `kept` levels show too.
  void ReleaseLevelArt(int32_t id, std::initializer_list<int32_t> kept);
  // The scene's bridge, or nullptr after an error line: without one nothing is reported.
  Bridge* bridge() const;
};

}  // namespace game
