/*
 * Builds the rows of the level list, hands them to a scrolling list view on request, and opens or
 * closes the screen at a chosen row. Prepare fills _data and sets the delegate once, and the
 * delegate methods then answer from _data. OnOpen prepares, reloads and jumps, in that order, to
 * the row TargetOf picks. Meanwhile Update makes pictures of passed levels, at most one a frame,
 * steered by warmBiggest_, which OnOpen resets.
 */
#include "game/screens/list_level.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "game/audio/sound_manager.h"
#include "game/core/game_controller.h"
#include "game/persistence/section_settings.h"
#include "game/screens/game_play.h"
#include "game/screens/level_cell_view.h"
#include "game/screens/level_row_cell_view.h"
#include "game/screens/ui_controller.h"

namespace game {

void ListLevel::Awake() { instance = this; }

void ListLevel::OnDestroy() {
  // A newer list may have taken over instance in its own Awake; destroying the older one must not
  // clear it.
  if (instance == this) instance = nullptr;
}

void ListLevel::Start() {
  if (prepared_) return;  // opened already, which reloaded the list
  Prepare();
  if (scroller) scroller->ReloadData(0);
}

void ListLevel::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  if (scroller)
    scroller->SetDelegate(this);
  else
    engine::Log::Error("ListLevel: no list view, the level list stays empty");
  ListData rows;
  // Row numbers start at 1 while cell indexes start at 0, so _data[0] holds RowData(1) and the
  // footer lands at index 47.
  for (int32_t row = 1; row <= RowCount; ++row) rows.push_back(std::make_shared<RowData>(row));
  rows.push_back(std::make_shared<FooterData>());
  _data = std::move(rows);
}

void ListLevel::Update() { WarmUpPicture(); }

void ListLevel::PrepareArt() {
  engine::Image* probe = pictureWarmUp.get();
  if (container) {
    // The probe is left out because its sprite is whichever level picture was warmed last, not
    // part of the list's own art.
    for (engine::Image* image : container->GetComponentsInChildren<engine::Image>(true))
      if (image != probe && !image->sprite.empty()) engine::Renderer::Prepare(*image);
    for (LevelCellView* cell : container->GetComponentsInChildren<LevelCellView>(true))
      cell->PrepareBackgrounds();
  }
  if (UIController* ui = UIController::instance; ui && ui->fadeScreen)
    engine::Renderer::Prepare(*ui->fadeScreen);
}

// warmBiggest_ doubles as the state: -1 asks for the progress to be read again, 0 means nothing is
// left to make, and a positive value is the level the search starts from. Without a probe on a
// canvas the method stops at once, and the timed PrepareArt below is skipped with it.
void ListLevel::WarmUpPicture() {
  engine::Image* probe = pictureWarmUp.get();
  engine::Canvas* canvas = probe ? probe->canvas() : nullptr;
  if (!canvas) return;
  const float scale = canvas->rootCanvas()->scaleFactor();
  if (scale != warmedScale_) {  // the pictures are drawn at another size now
    warmed_.assign(SectionSettings::TotalLevel() + 1, false);
    warmedScale_ = scale;
    warmBiggest_ = -1;
    artPrepared_ = false;
  }
  // The list's own art (its full-screen background above all) and the curtain that leads to it
  // are made before the list first opens, once the first screen has been drawn.
  if (!artPrepared_ && world().clock().unscaledTime >= kArtDelay) {
    artPrepared_ = true;
    PrepareArt();
  }
  if (warmBiggest_ == 0) return;  // every passed level's picture is made
  // Pictures show on passed levels; the nearest to the highest level reached come first, as the
  // list opens there.
  if (warmBiggest_ < 0) {
    warmBiggest_ = SectionSettings::BiggestPlayLevel();
    // With a highest level of 10 and the game not yet won, levels 1 to 9 count as passed; with a
    // highest level of 1 none do.
    warmPassed_ = SectionSettings::IsWinAll() ? SectionSettings::TotalLevel() : warmBiggest_ - 1;
  }
  const int32_t biggest = warmBiggest_, passed = warmPassed_;
  int32_t next = 0;
  // Picks the unmade level closest to biggest; the strict comparison lets the lower level win a
  // tie. With everything won and biggest at 50, the order is 50, 49, 51, 48, 52.
  for (int32_t level = 1; level <= passed && level <= SectionSettings::TotalLevel(); ++level)
    if (!warmed_[level] && (!next || std::abs(level - biggest) < std::abs(next - biggest)))
      next = level;
  if (!next) {
    warmBiggest_ = 0;
    return;
  }
  warmed_[next] = true;
  probe->sprite = std::string(LevelCellView::ItemWinPath) + std::to_string(next);
  engine::Renderer::Prepare(*probe);
}

int ListLevel::GetNumberOfCells(engine::ListView&) { return static_cast<int>(_data.size()); }

float ListLevel::GetCellViewSize(engine::ListView&, int) { return RowSize; }

engine::ListRowView* ListLevel::GetCellView(engine::ListView& list, int, int cellIndex) {
  if (cellIndex < 0 || cellIndex >= static_cast<int>(_data.size())) return nullptr;
  if (dynamic_cast<const RowData*>(_data[cellIndex].get())) {
    auto* row = dynamic_cast<LevelRowCellView*>(list.GetCellView(rowCellViewTemplate));
    if (!row) {
      engine::Log::Error("ListLevel: the row template makes no LevelRowCellView");
      return nullptr;
    }
    const int n = numberOfCellsPerRow;
    // The name counts cells from 0: cell index 2 with three to a row is "Cell 6 to 8", though the
    // row shows levels 7 to 9.
    row->gameObject().name =
        "Cell " + std::to_string(cellIndex * n) + " to " + std::to_string(n + cellIndex * n - 1);
    row->SetData(_data, cellIndex);
    return row;
  }
  engine::ListRowView* footer = list.GetCellView(footerCellViewTemplate);
  if (footer) {
    footer->gameObject().name = "[Cross Ads]";
    if (auto* bound = dynamic_cast<ListRowCellView*>(footer)) bound->SetData(_data, cellIndex);
  }
  return footer;
}

ListLevel::JumpTarget ListLevel::TargetOf(bool scrollToFirst, bool firstOpen,
                                          int32_t biggestPlayLevel, int32_t currentLevelID) const {
  const int n = numberOfCellsPerRow > 0 ? numberOfCellsPerRow : 1;
  const int last = (SectionSettings::TotalLevel() - 1) / n;  // the row of level 140
  // Rows near the end are not centred: the last row sits at the bottom of the viewport.
  auto near = [&](int32_t level) -> JumpTarget {
    // With 3 to a row and 140 levels, last is 46. Level 130 gives r = 43, three rows short of it,
    // and is centred; level 133 gives r = 44 and jumps to row 46 instead.
    const int r = (level - 1) / n;
    return last - r > 2 ? JumpTarget{r, 0.5f} : JumpTarget{last, 1.0f};
  };
  // firstOpen wins when both flags are set.
  if (firstOpen) return near(biggestPlayLevel);
  if (scrollToFirst) return {0, 0.5f};
  return near(currentLevelID);
}

void ListLevel::OnOpen(bool scrollToFirst, bool firstOpen) {
  Prepare();
  warmBiggest_ = -1;  // levels passed since are warmed too
  if (container) {
    container->SetActive(true);
    container->transform().SetLocalPosition({0, 0, 0});
  }
  GameController* controller = GameController::instance;
  if (controller) controller->currentState = GameController::State::Menu;
  if (UIController* ui = UIController::instance; ui && ui->gamePlay) ui->gamePlay->OnClose();
  if (scroller) {
    scroller->ReloadData(0);
    // With neither flag set and no controller, level 1 stands in, which leads to row 0.
    const JumpTarget target =
        TargetOf(scrollToFirst, firstOpen, SectionSettings::BiggestPlayLevel(),
                 controller ? controller->currentLevelID : 1);
    scroller->JumpToDataIndex(target.row, target.offset, target.offset, true);
  }
  showing = true;
}

void ListLevel::OnClose() {
  showing = false;
  if (container) container->SetActive(false);
}

void ListLevel::OnClickBackToMainMenu() {
  UIController* ui = UIController::instance;
  if (!ui) {
    engine::Log::Error("ListLevel: no UIController to return to the main menu");
    return;
  }
  // The callback normally runs later, once the curtain is drawn, so it holds a Ref and looks the
  // singletons up again instead of keeping pointers that may have died by then.
  ui->StartFadeScreen([self = engine::Ref<ListLevel>(this)] {
    if (UIController* ui = UIController::instance) ui->BackToMain();
    if (SoundManager* sound = SoundManager::instance)
      sound->PlayBackgroundSound(sound->listMusicMainMenu);
    if (self) self->OnClose();
  });
}

void ListLevel::OnBeginDrag() {
  if (SoundManager* sound = SoundManager::instance) sound->PlayNextPageLevel();
}

}  // namespace game
