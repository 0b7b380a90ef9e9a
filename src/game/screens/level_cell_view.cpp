/*
 * Fills one cell of the level list and starts its level when pressed. SetData turns the stored
 * progress into a state through StateOf, and LookOf turns that state into colours and switches, so
 * the rules of progress and of appearance stay apart. A cell can be filled again with another
 * number: each filling discards the old picture object and builds a new one. A press hands over to
 * the game controller, the list and the play panel.
 */
#include "game/screens/level_cell_view.h"

#include <string>

#include "engine/assets/assets.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/bridge.h"
#include "game/audio/sound_manager.h"
#include "game/core/game_controller.h"
#include "game/persistence/section_settings.h"
#include "game/screens/game_play.h"
#include "game/screens/list_level.h"
#include "game/screens/ui_controller.h"

namespace game {

namespace {

struct StateLook {
  engine::Color number;
  bool marker;
  bool interactable;
  bool picture;
};

StateLook LookOf(LevelCellView::CellState state) {
  switch (state) {
    case LevelCellView::CellState::Passed:
      return {{58 / 255.f, 102 / 255.f, 168 / 255.f, 1}, false, true, true};
    case LevelCellView::CellState::Locked:
      return {{119 / 255.f, 115 / 255.f, 127 / 255.f, 1}, false, false, false};
    case LevelCellView::CellState::Current:
      break;
  }
  return {{4 / 255.f, 42 / 255.f, 94 / 255.f, 1}, true, true, false};
}

}  // namespace

LevelCellView::CellState LevelCellView::StateOf(int32_t id, int32_t biggestPlayLevel, bool winAll) {
  // With level 12 as the highest reached, 11 is passed, 12 current and 13 locked. The last level
  // has no successor to push it below the highest, so it counts as passed only with winAll.
  if ((id == biggestPlayLevel && id == SectionSettings::TotalLevel() && winAll) ||
      id < biggestPlayLevel)
    return CellState::Passed;
  if (id > biggestPlayLevel) return CellState::Locked;
  return CellState::Current;
}

void LevelCellView::SetData(const ListData&, int idCell) {
  // The number one past the last level hides the container; the return below then leaves ID and
  // the picture as they were.
  if (container) container->SetActive(idCell < SectionSettings::TotalLevel() + 1);
  if (idCell > SectionSettings::TotalLevel()) return;
  ID = idCell;
  // Level 7 reads "07", level 12 "12".
  if (itemLevelIdText) itemLevelIdText->text = (ID <= 9 ? "0" : "") + std::to_string(ID);
  if (currentItemWin) world().DestroyImmediate(currentItemWin.get());
  MakeItemWin();

  const CellState state =
      StateOf(ID, SectionSettings::BiggestPlayLevel(), SectionSettings::IsWinAll());
  const StateLook look = LookOf(state);
  if (bgImage)
    bgImage->sprite = state == CellState::Passed   ? spritePass
                      : state == CellState::Locked ? spriteNotPass
                                                   : spritePlaying;
  if (playingObj) playingObj->SetActive(look.marker);
  if (button) button->interactable = look.interactable;
  if (itemLevelIdText) itemLevelIdText->SetColor(look.number);
  // The picture object is built whatever the state and only switched on for a passed level.
  if (currentItemWin) currentItemWin->SetActive(look.picture);
}

void LevelCellView::PrepareBackgrounds() const {
  if (bgImage)
    for (const std::string* sprite : {&spritePass, &spriteNotPass, &spritePlaying})
      engine::Renderer::Prepare(*bgImage, *sprite);
}

void LevelCellView::MakeItemWin() {
  const std::string path = std::string(ItemWinPath) + std::to_string(ID);
  engine::Transform* parent = container ? &container->transform() : &transform();
  engine::GameObject* item = world().CreateObject("ItemWin", parent);
  // A level without a picture keeps an empty placeholder in its place.
  if (!world().Service<engine::Assets>().PictureFile(path).empty()) {
    engine::RectTransform& rect = engine::RectTransform::Of(*item);
    // Equal anchors pin the picture to one point, so the size delta is its full size.
    rect.SetAnchors(itemWinAnchor, itemWinAnchor);
    rect.SetSizeDelta(itemWinSize);
    auto* picture = item->AddComponent<engine::Image>();
    picture->sprite = path;
    picture->preserveAspect = true;
    picture->raycastTarget = false;
  }
  currentItemWin = item;
}

void LevelCellView::OnLevelButtonClick() {
  if (Bridge* bridge = Bridge::instance(world()))
    bridge->ShowInterstitial(InterstitialPosition::LoadLevel);
  if (GameController* controller = GameController::instance) {
    // Set here as well as in OnOpen, so the state is already Play during LoadLevel and holds
    // without a play panel.
    controller->currentState = GameController::State::Play;
    controller->LoadLevel(ID);
  }
  if (UIController* ui = UIController::instance) {
    if (ui->listLevel) ui->listLevel->OnClose();
    if (ui->gamePlay) ui->gamePlay->OnOpen();
  }
  if (SoundManager* sound = SoundManager::instance)
    sound->PlayBackgroundSound(sound->listMusicGamePlay);
}

}  // namespace game
