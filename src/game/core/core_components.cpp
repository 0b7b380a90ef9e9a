/*
 * Connects template data to the level components, the share camera and the game controller. Each
 * table pairs a template key with the member it fills, and the registration function enters the
 * component types under their template names.
 */
#include "game/core/core_components.h"

#include "engine/assets/field_table.h"
#include "game/core/game_controller.h"
#include "game/core/hint_dot.h"
#include "game/core/image_capturing.h"
#include "game/core/level.h"
#include "game/core/level_hint.h"
#include "game/core/tutorial.h"

namespace game {

namespace {

using nlohmann::json;

const engine::FieldTable<Level> kLevelFields = {
    {"poseBefore", &Level::poseBefore},
    {"poseAfter", &Level::poseAfter},
    {"winObj", &Level::winObj},
    {"drawBoxCollider", &Level::drawBoxCollider},
    {"listLevelHint", &Level::listLevelHint},
    {"listHintDot", &Level::listHintDot},
    {"focusWin", &Level::focusWin},  // the level keeps the object's transform
    {"missingText", &Level::missingText},
};

// `time` has to be above zero; it is the one entry here that carries a check.
const engine::FieldTable<Tutorial> kTutorialFields = {
    {"handObj", &Tutorial::handObj},
    {"time", &Tutorial::time, engine::Positive()},
};

// The camera that draws the shared picture.
const engine::FieldTable<ImageCapturing> kImageCapturingFields = {
    {"captureCamera", &ImageCapturing::captureCamera},
};

// The game controller's parts and switches, read at its creation.
const engine::FieldTable<GameController> kGameControllerFields = {
    {"line", &GameController::line},
    {"levelParent", &GameController::levelParent},
    {"canvasScaler", &GameController::canvasScaler},
    {"captureCanvasScaler", &GameController::captureCanvasScaler},
    {"captureParent", &GameController::captureParent},
    {"imageCapturing", &GameController::imageCapturing},
    {"pencil", &GameController::pencil},
    {"showPencil", &GameController::showPencil},
    {"unlockAllLevel", &GameController::unlockAllLevel},
};

}  // namespace

void RegisterCoreComponents(engine::ComponentRegistry& registry) {
  engine::RegisterTable(registry, "Level", kLevelFields);
  // An empty `{}` gives nothing to deduce the component type from, so it is named explicitly here
  // and for HintDot, whose `pass` is stroke state and not template data.
  engine::RegisterTable<LevelHint>(registry, "LevelHint", {});
  engine::RegisterTable<HintDot>(registry, "HintDot", {});
  engine::RegisterTable(registry, "Tutorial", kTutorialFields);
  engine::RegisterTable(registry, "ImageCapturing", kImageCapturingFields);
  // Awake reads `unlockAllLevel` and Start reads `line` and `levelParent`, so these values must be
  // in place before the controller's object is activated.
  engine::RegisterTable(registry, "GameController", kGameControllerFields);
}

}  // namespace game
