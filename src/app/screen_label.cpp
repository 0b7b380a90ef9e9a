/*
 * Names the screen by the first match, so the curtain outranks the win dialog, then come the level
 * list and the menu, and "level" is what remains.
 */
#include "app/screen_label.h"

#include "game/screens/list_level.h"
#include "game/screens/ui_controller.h"
#include "game/screens/win_popup.h"

namespace app {

std::string ScreenLabel() {
  const game::UIController* ui = game::UIController::instance;
  // No controller exists yet.
  if (!ui) return "start";
  auto shown = [](const engine::Component* c) { return c && c->gameObject().activeInHierarchy(); };
  if (shown(ui->fadeScreen.get())) return "curtain";
  if (shown(ui->winPopup.get())) return "win dialog";
  if (ui->listLevel && ui->listLevel->showing) return "level list";
  if (ui->menuObj && ui->menuObj->activeInHierarchy()) return "menu";
  return "level";
}

}  // namespace app
