#pragma once
// ListLevel: the level list screen, a scrolling grid of the levels, three to a row, closed by a
// cross-promotion row. It owns the row data, answers the list view as its delegate, opens the
// list at the row that matters to the caller and closes it again.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/listview/list_view.h"
#include "engine/ui/image.h"
#include "game/screens/data.h"

namespace game {

class ListLevel : public engine::Component, public engine::ListViewDelegate {
 public:
  static constexpr int32_t RowCount = 47;  // 141 cells for the 140 levels
  static constexpr float RowSize = 275;    // every row, the footer too, in layout units

  engine::Ref<engine::GameObject> container;  // the visible screen; active while open
  ListData _data;                             // RowCount rows, then the footer
  engine::Ref<engine::ListView> scroller;
  engine::ListRowTemplate rowCellViewTemplate;     // a row of level cells (LevelRowCellView)
  engine::ListRowTemplate footerCellViewTemplate;  // the cross-promotion row
  int32_t numberOfCellsPerRow = 3;
  bool showing = false;
  static inline ListLevel* instance = nullptr;
  // A hidden picture of a cell's picture size: through it the pictures of passed levels are made
  // ahead, one a frame, so that rows scrolled into view find them ready.
  engine::Ref<engine::Image> pictureWarmUp;

  // The list view's questions.
  int GetNumberOfCells(engine::ListView& scroller) override;
  float GetCellViewSize(engine::ListView& scroller, int dataIndex) override;
  engine::ListRowView* GetCellView(engine::ListView& scroller, int dataIndex,
                                   int cellIndex) override;

  // Opens the list: at row 0 (scrollToFirst), at the row of the highest level reached
  // (firstOpen) or at the row of the current level.
  void OnOpen(bool scrollToFirst, bool firstOpen);
  void OnClose();
  // The back button: a curtained move to the main menu.
  void OnClickBackToMainMenu();
  // The scroll area's drag-begin event: the page-turn sound.
  void OnBeginDrag();

  // The row to jump to and the offset used for it (both in the viewport and in the row).
  struct JumpTarget {
    int row;
    float offset;
  };
  JumpTarget TargetOf(bool scrollToFirst, bool firstOpen, int32_t biggestPlayLevel,
                      int32_t currentLevelID) const;
  // Has the device make the list's own pictures and the curtain's, where they are not made
  // already (a long session may have let them go from its cache): the curtain that leads to the
  // list then gives the workers the time to make them.
  void PrepareArt();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void WarmUpPicture();
  std::vector<bool> warmed_;  // by level, for the canvas scale below
  float warmedScale_ = 0;
  // The progress the warming follows, read from the store when warming starts again (at launch,
  // when the list opens, at another scale), not every frame; -1: to be read.
  int32_t warmBiggest_ = -1, warmPassed_ = 0;
  static constexpr double kArtDelay = 1;  // seconds after launch
  bool artPrepared_ = false;

  // The delegate and the row data, once; the launch may open the list before this list's start.
  void Prepare();
  bool prepared_ = false;
};

}  // namespace game
