#pragma once
// GamePlay: the panel shown over the level while it is played: the level's title and the in-game
// controls. Opening it lets the player draw (state Play); closing it stops the drawing (Menu).
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace game {

class GamePlay : public engine::Component {
 public:
  engine::Ref<engine::Text> levelName;    // the level's title, "LEVEL 7"
  engine::Ref<engine::Text> missingText;  // what the picture lacks, under it; hidden while ""

  // The sentence of a string-catalogue key in the missing-text line; "" hides the line.
  void ShowMissingText(std::string_view key);
  // Shows the panel, then sets the game controller to Play.
  void OnOpen();
  // Sets the game controller to Menu, then hides the panel.
  void OnClose();
  // The level-list button, only while playing: a curtained move to the list at the current
  // level's row.
  void OnClickSelectLevel();
  // A level-list button of the win dialog: a curtained move to the list that also closes the
  // dialog; the level is left for the next load to replace.
  void OnClickSelectLevelFromWinPopup();
  // The back key while playing: a curtained move to the main menu; the level is destroyed and
  // the interstitial asked for as on leaving a level for the list.
  void OnClickBackToMainMenu();
  // The skip button: the rewarded video that skips the level.
  void OnClickSkipLevel();

 private:
  // The curtained move to the level list that both level-list buttons make.
  void LeaveForLevelList(bool fromWinPopup);
};

}  // namespace game
