#include "game/screens/win_popup.h"

#include <random>

#include "engine/tween/tweens.h"
#include "game/audio/sound_manager.h"
#include "game/core/game_controller.h"
#include "game/persistence/section_settings.h"
#include "game/util/task_util.h"

namespace game {

namespace {
std::mt19937& Random() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}
}  // namespace

void WinPopup::OnOpen() {
  gameObject().SetActive(true);
  GameController* controller = GameController::instance;
  if (controller && !controller->playBeforeLastLevel &&
      controller->currentLevelID == SectionSettings::TotalLevel())
    SectionSettings::IsWinAll(true);
  if (tittle && !tittleRandoms.empty()) {
    std::uniform_int_distribution<size_t> pick(0, tittleRandoms.size() - 1);
    tittle->text = tittleRandoms[pick(Random())];
  }
  if (SoundManager* sound = SoundManager::instance) {
    sound->ControlBGM();  // the music ducks under the jingle
    sound->PlayRandomAudioClip(sound->listDialogWin);
  }

  auto& tweens = world().Service<engine::Tweens>();
  if (container) tweens.Fade(*container, 1, 1);
  Level* level = controller ? controller->currentLevel.get() : nullptr;
  if (level && level->focusWin && boardShowLevel) {
    const engine::Vec3 focus = level->focusWin->position();
    const engine::Vec3 board = boardShowLevel->position();
    engine::Transform& root = level->transform();
    tweens.Move(root, board - focus * 0.9f, 0.5f);
    tweens.Scale(root, 0.9f, 0.5f).OnComplete([fx = fxWin] {
      for (const auto& system : fx)
        if (system) system->Play(true);
    });
  }
  TaskUtil::Delay(
      this,
      [this, &tweens] {
        if (!nextButton) return;
        tweens.Scale(nextButton->transform(), 1, 0.25f).OnComplete([share = shareButton, &tweens] {
          if (share) tweens.Scale(share->transform(), 1, 0.25f);
        });
      },
      0.5f);
}

}  // namespace game
