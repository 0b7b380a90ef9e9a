/*
 * Turns the JSON of templates into the components of the game's screens and names the actions that
 * buttons can fire. A loader first checks the field names and gives up with nullptr if they fail,
 * then adds its component to the object and fills it field by field. From that point it returns
 * the component whatever goes wrong, and faults are reported through the template context. Actions
 * on the two controllers look up their target only when they fire, so binding them does not need
 * the controllers to exist yet. RegisterScreenComponents ties loaders and actions to their names.
 */
#include "game/screens/screen_components.h"

#include <string>
#include <utility>

#include "engine/assets/template_actions.h"
#include "engine/assets/template_fields.h"
#include "engine/assets/template_support.h"
#include "engine/core/ref.h"
#include "engine/listview/list_view.h"
#include "engine/listview/list_view_components.h"
#include "engine/render/particle_system.h"
#include "engine/text/strings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/core/game_controller.h"
#include "game/crosspromo/cross_ads_event.h"
#include "game/screens/base_button.h"
#include "game/screens/game_play.h"
#include "game/screens/level_cell_view.h"
#include "game/screens/level_row_cell_view.h"
#include "game/screens/list_level.h"
#include "game/screens/rate_popup.h"
#include "game/screens/rewarded_button.h"
#include "game/screens/screen_cover.h"
#include "game/screens/ui_controller.h"
#include "game/screens/win_popup.h"

namespace game {
namespace {

using nlohmann::json;

// The game's press feel on the object's Button: its clicks pulse the button, then the action
// named by "onClick" runs.
engine::Component* LoadBaseButton(engine::GameObject& o, const json& f,
                                  engine::TemplateContext& ctx) {
  // The check comes before AddComponent, so an object whose field names fail it gets no BaseButton
  // and no click listener.
  if (!engine::CheckFields(f, {"onClick", "percentScale", "isSound"}, ctx)) return nullptr;
  // The lookup sees just what the object already has, which makes the order of the template's
  // component list matter: the Button must be there for the listener to attach to.
  auto* button = o.GetComponent<engine::Button>();
  if (!button) {
    ctx.Fail("a BaseButton needs a Button listed before it on its object");
    return nullptr;
  }
  auto* feel = o.AddComponent<BaseButton>();
  // The Button calls ButtonClick and not the action itself, which waits in completedAnimCallback.
  // The Ref is tested at each click, because the Button holds the listener and may outlive the
  // BaseButton.
  button->onClick.AddListener([feel = engine::Ref<BaseButton>(feel)] {
    if (feel) feel->ButtonClick();
  });
  // The range test runs only for a field that was read, so a template without percentScale is not
  // reported. A value of 0.9 passes; 0 and -1 are reported.
  if (engine::ReadField(f, "percentScale", feel->percentScale, ctx) && feel->percentScale <= 0)
    ctx.Fail("field \"percentScale\" must be positive");
  engine::ReadField(f, "isSound", feel->isSound, ctx);
  engine::ReadAction(f, "onClick", o, feel->completedAnimCallback, ctx);
  return feel;
}

// Fills the list that ScreenCover switches off in OnEnable and on again in OnDisable. The list has
// to be filled when the cover is enabled: OnEnable walks it once and does not see entries added
// later.
engine::Component* LoadScreenCover(engine::GameObject& o, const json& f,
                                   engine::TemplateContext& ctx) {
  if (!engine::CheckFields(f, {"covered"}, ctx)) return nullptr;
  auto* cover = o.AddComponent<ScreenCover>();
  engine::ReadReferences(f, "covered", cover->covered, ctx);
  return cover;
}

// An action on the scene's screen controller, wherever the button is.
engine::ActionBinder OnController(void (UIController::*method)()) {
  // Only the member pointer is captured, and the instance is looked up at each firing. With no
  // UIController the click does nothing, and a later scene's controller is found without binding
  // again.
  return engine::WhenFired([method] {
    if (UIController* controller = UIController::instance) (controller->*method)();
  });
}

// levelName is the text into which UIController::ShowLevelName writes the level's title. That
// method tests it first, so a panel without one simply shows no title.
engine::Component* LoadGamePlay(engine::GameObject& o, const json& f,
                                engine::TemplateContext& ctx) {
  if (!engine::CheckFields(f, {"levelName"}, ctx)) return nullptr;
  auto* gamePlay = o.AddComponent<GamePlay>();
  engine::ReadReference(f, "levelName", gamePlay->levelName, ctx);
  return gamePlay;
}

engine::Component* LoadListLevel(engine::GameObject& o, const json& f,
                                 engine::TemplateContext& ctx) {
  if (!engine::CheckFields(f,
                           {"container", "scroller", "pictureWarmUp", "numberOfCellsPerRow",
                            "rowCellViewTemplate", "footerCellViewTemplate"},
                           ctx))
    return nullptr;
  auto* list = o.AddComponent<ListLevel>();
  engine::ReadReference(f, "container", list->container, ctx);
  engine::ReadReference(f, "scroller", list->scroller, ctx);
  engine::ReadReference(f, "pictureWarmUp", list->pictureWarmUp, ctx);
  // Starts as the component's own count, because the assignment below runs whether or not the
  // field was read.
  int columns = list->numberOfCellsPerRow;
  // A row needs at least one cell: 1 passes, 0 is reported.
  if (engine::ReadField(f, "numberOfCellsPerRow", columns, ctx) && columns < 1)
    ctx.Fail("field \"numberOfCellsPerRow\" must be at least 1");
  list->numberOfCellsPerRow = columns;
  engine::ReadRowTemplate(f, "rowCellViewTemplate", o.world(), list->rowCellViewTemplate, ctx);
  engine::ReadRowTemplate(f, "footerCellViewTemplate", o.world(), list->footerCellViewTemplate,
                          ctx);
  return list;
}

// The number of views is not compared here with ListLevel's numberOfCellsPerRow, which another
// loader reads, so a template that changes one without the other gets no error from this loader.
engine::Component* LoadLevelRow(engine::GameObject& o, const json& f,
                                engine::TemplateContext& ctx) {
  if (!engine::CheckFields(f, {"rowCellViews"}, ctx)) return nullptr;
  auto* row = o.AddComponent<LevelRowCellView>();
  engine::ReadReferences(f, "rowCellViews", row->rowCellViews, ctx);
  return row;
}

// Besides linking the cell's objects, this checks that its pictures exist, so a mistyped picture
// name is reported when the template loads and not when a cell comes to show it.
engine::Component* LoadLevelCell(engine::GameObject& o, const json& f,
                                 engine::TemplateContext& ctx) {
  if (!engine::CheckFields(
          f,
          {"container", "itemLevelIdText", "bgImage", "spritePass", "spriteNotPass",
           "spritePlaying", "playingObj", "button", "itemWinAnchor", "itemWinSize"},
          ctx))
    return nullptr;
  auto* cell = o.AddComponent<LevelCellView>();
  engine::ReadReference(f, "container", cell->container, ctx);
  engine::ReadReference(f, "itemLevelIdText", cell->itemLevelIdText, ctx);
  engine::ReadReference(f, "bgImage", cell->bgImage, ctx);
  engine::ReadReference(f, "playingObj", cell->playingObj, ctx);
  engine::ReadReference(f, "button", cell->button, ctx);
  // The three picture fields share one check. Each pair holds a field's name and a pointer to the
  // member it fills, so *out is the name just read. A name for which PictureFile gives an empty
  // result is reported with its key; a field that was not read skips the test.
  for (auto [key, out] : {std::pair{"spritePass", &cell->spritePass},
                          std::pair{"spriteNotPass", &cell->spriteNotPass},
                          std::pair{"spritePlaying", &cell->spritePlaying}})
    if (engine::ReadField(f, key, *out, ctx) && ctx.PictureFile(*out).empty())
      ctx.Fail("field \"" + std::string(key) + "\" names no picture: \"" + *out + "\"");
  engine::ReadField(f, "itemWinAnchor", cell->itemWinAnchor, ctx);
  engine::ReadField(f, "itemWinSize", cell->itemWinSize, ctx);
  return cell;
}

engine::Component* LoadRatePopup(engine::GameObject& o, const json& f,
                                 engine::TemplateContext& ctx) {
  if (!engine::CheckFields(f, {"container"}, ctx)) return nullptr;
  auto* popup = o.AddComponent<RatePopup>();
  engine::ReadReference(f, "container", popup->container, ctx);
  return popup;
}

// Two fields of the win dialog need more than a plain read: boardShowLevel is resolved once the
// objects are built, and tittleKeys is turned into finished texts here.
engine::Component* LoadWinPopup(engine::GameObject& o, const json& f,
                                engine::TemplateContext& ctx) {
  if (!engine::CheckFields(f,
                           {"container", "boardShowLevel", "tittle", "tittleKeys", "fxWin",
                            "nextButton", "shareButton", "crossAds"},
                           ctx))
    return nullptr;
  auto* popup = o.AddComponent<WinPopup>();
  engine::ReadReference(f, "container", popup->container, ctx);
  engine::ReadReference(f, "tittle", popup->tittle, ctx);
  engine::ReadReferences(f, "fxWin", popup->fxWin, ctx);
  engine::ReadReference(f, "nextButton", popup->nextButton, ctx);
  engine::ReadReference(f, "shareButton", popup->shareButton, ctx);
  engine::ReadReference(f, "crossAds", popup->crossAds, ctx);
  std::string board;
  // The popup keeps the address of the board's Transform, not a reference to its object, so just
  // the id is read now.
  if (engine::ReadReferenceId(f, "boardShowLevel", board, ctx)) {
    // The search waits for the end of the build, since the board may not exist yet while the
    // dialog's own component is loading. The id is copied, but ctx is captured by reference and
    // popup as a plain pointer, so both have to live until this runs.
    ctx.AfterBuild([&ctx, board, popup] {
      if (engine::GameObject* target = ctx.FindObject(board))
        popup->boardShowLevel = &target->transform();
      else
        ctx.Fail("unresolved reference \"" + board + "\" in field \"boardShowLevel\"");
    });
  }
  // The titles to pick from, by their keys in the string catalogue.
  if (auto it = f.find("tittleKeys"); it != f.end()) {
    // Reached only when the field is present. Without it nothing is added to tittleRandoms, and
    // WinPopup::OnOpen keeps the title's text when that list is empty.
    if (!it->is_array()) {
      ctx.Fail("field \"tittleKeys\" must be a list of keys");
    } else {
      for (const auto& key : *it) {
        // The first entry of a wrong type ends the loop, so the fault is reported once. Texts
        // added before it stay: a list of "a", 5, "b" keeps the text of "a" and never reaches "b".
        if (!key.is_string()) {
          ctx.Fail("field \"tittleKeys\" must be a list of keys");
          break;
        }
        // Looked up at load time, so the list holds texts, not keys, and OnOpen can pick one
        // without going back to the catalogue.
        popup->tittleRandoms.push_back(engine::Tr(key.get<std::string>()));
      }
    }
  }
  return popup;
}

// An action on the scene's game controller.
template <class Run>
engine::ActionBinder OnGameController(Run run) {
  // Takes any callable on a GameController, which lets an action add a condition of its own, where
  // OnController takes a plain member function. Without a controller at the moment of firing
  // nothing runs.
  return engine::WhenFired([run] {
    if (GameController* controller = GameController::instance) run(*controller);
  });
}

}  // namespace

// Templates refer to loaders and actions by these strings, so renaming one here means changing
// each template that uses it. The loaders above all go through engine::WithEnabled; RewardedButton
// has no loader here and is registered plain.
void RegisterScreenComponents(engine::ComponentRegistry& registry) {
  registry.Register("BaseButton", engine::WithEnabled(LoadBaseButton));
  registry.Register("ScreenCover", engine::WithEnabled(LoadScreenCover));
  registry.Register("GamePlay", engine::WithEnabled(LoadGamePlay));
  registry.RegisterPlain<RewardedButton>("RewardedButton");
  registry.Register("ListLevel", engine::WithEnabled(LoadListLevel));
  registry.Register("LevelRowCellView", engine::WithEnabled(LoadLevelRow));
  registry.Register("LevelCellView", engine::WithEnabled(LoadLevelCell));
  registry.Register("RatePopup", engine::WithEnabled(LoadRatePopup));
  registry.Register("WinPopup", engine::WithEnabled(LoadWinPopup));
  // The actions bound with OnAncestor reach their component from the button's place in the object
  // tree and not through a static instance, so moving a button out of its screen breaks the link.
  registry.RegisterAction("WinPopup.OnClickNextLevel",
                          engine::OnAncestor(&WinPopup::OnClickNextLevel));
  registry.RegisterAction("WinPopup.OnClickSelectLevel",
                          engine::OnAncestor(&WinPopup::OnClickSelectLevel));
  registry.RegisterAction("WinPopup.OnClickReplayLevel",
                          engine::OnAncestor(&WinPopup::OnClickReplayLevel));
  registry.RegisterAction("WinPopup.OnClickShare", engine::OnAncestor(&WinPopup::OnClickShare));
  registry.RegisterAction("RatePopup.OnRateButtonClick",
                          engine::OnAncestor(&RatePopup::OnRateButtonClick));
  registry.RegisterAction("RatePopup.OnClose", engine::OnAncestor(&RatePopup::OnClose));
  registry.RegisterAction("ListLevel.OnBeginDrag", engine::OnAncestor(&ListLevel::OnBeginDrag));
  registry.RegisterAction("ListLevel.OnClickBackToMainMenu",
                          engine::OnAncestor(&ListLevel::OnClickBackToMainMenu));
  registry.RegisterAction("LevelCellView.OnLevelButtonClick",
                          engine::OnAncestor(&LevelCellView::OnLevelButtonClick));
  registry.RegisterAction("GamePlay.OnClickSelectLevel",
                          engine::OnAncestor(&GamePlay::OnClickSelectLevel));
  registry.RegisterAction("GamePlay.OnClickSkipLevel",
                          engine::OnAncestor(&GamePlay::OnClickSkipLevel));
  // A restart, like every player action in a level, counts only while playing.
  registry.RegisterAction("GameController.ReloadLevel", OnGameController([](GameController& c) {
                            // In another state the click is dropped, not kept for later.
                            if (c.currentState == GameController::State::Play) c.ReloadLevel();
                          }));
  // No state is tested here, unlike for ReloadLevel; the request is handed to the controller as it
  // comes.
  registry.RegisterAction("GameController.WatchHintVideo",
                          OnGameController([](GameController& c) { c.WatchHintVideo(); }));
  // OnPlayButtonClick and OnClickSelectLevel change the screen behind the curtain; the other three
  // UIController actions take effect at once.
  registry.RegisterAction("UIController.OnPlayButtonClick",
                          OnController(&UIController::OnPlayButtonClick));
  registry.RegisterAction("UIController.OnClickSelectLevel",
                          OnController(&UIController::OnClickSelectLevel));
  registry.RegisterAction("UIController.OnSettingButtonClick",
                          OnController(&UIController::OnSettingButtonClick));
  registry.RegisterAction("UIController.OnMusicButtonClick",
                          OnController(&UIController::OnMusicButtonClick));
  registry.RegisterAction("UIController.OnSoundButtonClick",
                          OnController(&UIController::OnSoundButtonClick));
}

}  // namespace game
