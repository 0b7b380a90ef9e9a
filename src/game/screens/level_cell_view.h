#pragma once
// LevelCellView: one level of the level list. It shows the level's number and a background by
// the level's state (passed, current, locked), the level's picture when passed and a marker on
// the current level; its button plays the level, and a locked level's button takes no presses.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/screens/data.h"

namespace game {

class LevelCellView : public engine::Component {
 public:
  enum class CellState { Passed, Locked, Current };

  static constexpr std::string_view ItemWinPath = "ItemWin/lv_";

  int32_t ID = 0;                                  // the level shown, 1 to 140
  engine::Ref<engine::GameObject> container;       // the visible content; hidden for the 141st cell
  engine::Ref<engine::Text> itemLevelIdText;       // the number, "01" to "140"
  engine::Ref<engine::Image> bgImage;              // the background, by state
  std::string spritePass;                          // background of a passed level
  std::string spriteNotPass;                       // background of a locked level
  std::string spritePlaying;                       // background of the current level
  engine::Ref<engine::GameObject> playingObj;      // the current level's marker
  engine::Ref<engine::Button> button;              // plays the level
  engine::Ref<engine::GameObject> currentItemWin;  // the level's picture, made by SetData
  // Where the level's picture sits in `container`: its centre (a point of the container given as
  // fractions) and the box it is fitted into, keeping its shape.
  engine::Vec2 itemWinAnchor{0.5f, 0.5f};
  engine::Vec2 itemWinSize{100, 100};

  // Shows level `idCell`; `data` is not used.
  void SetData(const ListData& data, int idCell);
  // Has the background made in each of its looks, so that a level passed since finds its own.
  void PrepareBackgrounds() const;
  // Plays this cell's level, without a curtain.
  void OnLevelButtonClick();

  // The state of level `id` for the highest level reached and the win-all flag.
  static CellState StateOf(int32_t id, int32_t biggestPlayLevel, bool winAll);

 private:
  void MakeItemWin();
};

}  // namespace game
