/*
 * Lets scene templates create and wire the components of the screens. Each field table pairs a
 * template key with the member it fills, or with a reader function where the value needs checking
 * or converting, and RegisterScreenComponents enters the tables and the named actions in the
 * registry. Actions on dialogs, the list, its cells and the play screen are bound through
 * OnAncestor; those on the two controllers go through their static instances. The strings are what
 * templates refer to, so changing one here means changing the templates that use it.
 */
#include "game/screens/screen_components.h"

#include <string>
#include <utility>

#include "engine/assets/field_table.h"
#include "engine/assets/template_actions.h"
#include "engine/assets/template_fields.h"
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
#include "game/screens/rate_controller.h"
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
const engine::FieldTable<BaseButton> kBaseButtonFields = {
    {"percentScale", &BaseButton::percentScale, engine::Positive()},
    {"isSound", &BaseButton::isSound},
    {"onClick",
     [](BaseButton& c, const json& f, std::string_view key, engine::TemplateContext& ctx) {
       // The action goes into completedAnimCallback and not into the Button's own onClick, so it
       // is BaseButton that decides when it runs.
       engine::ReadAction(f, key, c.gameObject(), c.completedAnimCallback, ctx);
     }},
};

// Used in place of a plain AddComponent because the component has to listen to its Button. Both
// listeners hold a Ref, so a click or hold that arrives after the BaseButton is gone does nothing.
BaseButton* AddBaseButton(engine::GameObject& o, engine::TemplateContext& ctx) {
  // The lookup finds only what is already on the object, which is why the template must list the
  // Button first.
  auto* button = o.GetComponent<engine::Button>();
  if (!button) {
    ctx.Fail("a BaseButton needs a Button listed before it on its object");
    return nullptr;
  }
  auto* feel = o.AddComponent<BaseButton>();
  button->onClick.AddListener([feel = engine::Ref<BaseButton>(feel)] {
    if (feel) feel->ButtonClick();
  });
  button->onHeld.AddListener([feel = engine::Ref<BaseButton>(feel)](bool held) {
    if (feel) feel->Hold(held);
  });
  return feel;
}

const engine::FieldTable<ScreenCover> kScreenCoverFields = {
    {"covered", &ScreenCover::covered},
};

// An action on the scene's screen controller, wherever the button is.
engine::ActionBinder OnController(void (UIController::*method)()) {
  // Only the method pointer is captured. The controller is looked up at each firing, so a template
  // can be loaded before the controller's Awake, and a press with no controller does nothing.
  return engine::WhenFired([method] {
    if (UIController* controller = UIController::instance) (controller->*method)();
  });
}

const engine::FieldTable<GamePlay> kGamePlayFields = {
    {"levelName", &GamePlay::levelName},
    {"missingText", &GamePlay::missingText},
};

// A row template of the list.
engine::FieldOf<ListLevel> RowTemplate(std::string_view name,
                                       engine::ListRowTemplate ListLevel::*member) {
  // Taking the member as a parameter lets one reader serve both the level rows and the footer.
  return {name, [member](ListLevel& c, const json& f, std::string_view key,
                         engine::TemplateContext& ctx) {
            engine::ReadRowTemplate(f, key, c.world(), c.*member, ctx);
          }};
}

// pictureWarmUp matters beyond its own picture: without it ListLevel::WarmUpPicture returns at
// once, and the list's art is no longer prepared by its timer either.
const engine::FieldTable<ListLevel> kListLevelFields = {
    {"container", &ListLevel::container},
    {"scroller", &ListLevel::scroller},
    {"pictureWarmUp", &ListLevel::pictureWarmUp},
    {"numberOfCellsPerRow",
     [](ListLevel& c, const json& f, std::string_view key, engine::TemplateContext& ctx) {
       int columns = c.numberOfCellsPerRow;
       // Zero or less would leave a row without cells; ListLevel::TargetOf, which divides by this
       // number, treats such a value as 1.
       if (engine::ReadField(f, key, columns, ctx) && columns < 1)
         ctx.Fail("field \"numberOfCellsPerRow\" must be at least 1");
       c.numberOfCellsPerRow = columns;
     }},
    RowTemplate("rowCellViewTemplate", &ListLevel::rowCellViewTemplate),
    RowTemplate("footerCellViewTemplate", &ListLevel::footerCellViewTemplate),
};

// The cells are listed from left to right, and their number should match numberOfCellsPerRow on
// ListLevel: with 3 in both, row index 1 shows levels 4 to 6 and TargetOf looks for them there.
const engine::FieldTable<LevelRowCellView> kLevelRowFields = {
    {"rowCellViews", &LevelRowCellView::rowCellViews},
};

const engine::FieldTable<LevelCellView> kLevelCellFields = {
    {"container", &LevelCellView::container},
    {"itemLevelIdText", &LevelCellView::itemLevelIdText},
    {"bgImage", &LevelCellView::bgImage},
    {"playingObj", &LevelCellView::playingObj},
    {"button", &LevelCellView::button},
    engine::Picture<LevelCellView>("spritePass", &LevelCellView::spritePass),
    engine::Picture<LevelCellView>("spriteNotPass", &LevelCellView::spriteNotPass),
    engine::Picture<LevelCellView>("spritePlaying", &LevelCellView::spritePlaying),
    {"itemWinAnchor", &LevelCellView::itemWinAnchor},
    {"itemWinSize", &LevelCellView::itemWinSize},
};

// Only the box comes from the template; the dialog's timing, GrowTime and CloseLock, is fixed in
// the class.
const engine::FieldTable<RatePopup> kRatePopupFields = {
    {"container", &RatePopup::container},
};

// The title's key is spelled "tittle" like the member, and templates have to use that spelling.
const engine::FieldTable<WinPopup> kWinPopupFields = {
    {"container", &WinPopup::container},
    {"levelPlay", &WinPopup::levelPlay},
    {"tittle", &WinPopup::tittle},
    {"fxWin", &WinPopup::fxWin},
    {"nextButton", &WinPopup::nextButton},
    {"shareButton", &WinPopup::shareButton},
    {"crossAds", &WinPopup::crossAds},
    {"boardShowLevel", &WinPopup::boardShowLevel},
    // The titles to pick from, by their keys in the string catalogue.
    {"tittleKeys",
     [](WinPopup& popup, const json& f, std::string_view key, engine::TemplateContext& ctx) {
       auto it = f.find(key);
       // Without the key tittleRandoms stays as it is and nothing is reported.
       if (it == f.end()) return;
       if (!it->is_array()) {
         ctx.Fail("field \"tittleKeys\" must be a list of keys");
         return;
       }
       for (const auto& title : *it) {
         // Entries are checked one by one, so the titles before a wrong entry have already been
         // added when the reader stops.
         if (!title.is_string()) {
           ctx.Fail("field \"tittleKeys\" must be a list of keys");
           return;
         }
         // The text is looked up while the template loads, so the popup holds finished titles, in
         // the template's order. A key listed twice gives two entries.
         popup.tittleRandoms.push_back(engine::Tr(title.get<std::string>()));
       }
     }},
};

const engine::FieldTable<RateController> kRateControllerFields = {
    {"ratePopup", &RateController::ratePopup},
};

// The screen controller's parts, from the scene's screens.
const engine::FieldTable<UIController> kUIControllerFields = {
    {"listLevel", &UIController::listLevel},
    {"winPopup", &UIController::winPopup},
    {"hintObj", &UIController::hintObj},
    {"captureCanvasObj", &UIController::captureCanvasObj},
    {"panelPopup", &UIController::panelPopup},
    {"menuObj", &UIController::menuObj},
    {"fadeScreen", &UIController::fadeScreen},
    {"crossAds", &UIController::crossAds},
    {"gamePlay", &UIController::gamePlay},
    {"listSettingButton", &UIController::listSettingButton},
    {"musicImage", &UIController::musicImage},
    engine::Picture<UIController>("musicEnableSprite", &UIController::musicEnableSprite),
    engine::Picture<UIController>("musicDisableSprite", &UIController::musicDisableSprite),
    {"soundImage", &UIController::soundImage},
    engine::Picture<UIController>("soundEnableSprite", &UIController::soundEnableSprite),
    engine::Picture<UIController>("soundDisableSprite", &UIController::soundDisableSprite),
};

// An action on the scene's game controller.
template <class Run>
engine::ActionBinder OnGameController(Run run) {
  // run is a callable and not a member pointer as in OnController, so that a caller can put a
  // condition in front of the call, as the restart action does.
  return engine::WhenFired([run] {
    if (GameController* controller = GameController::instance) run(*controller);
  });
}

}  // namespace

void RegisterScreenComponents(engine::ComponentRegistry& registry) {
  engine::RegisterTable<BaseButton>(registry, "BaseButton", kBaseButtonFields, AddBaseButton);
  engine::RegisterTable(registry, "ScreenCover", kScreenCoverFields);
  engine::RegisterTable(registry, "GamePlay", kGamePlayFields);
  // RewardedButton has no fields to read: its cue time and its grey are constants of the class.
  registry.RegisterPlain<RewardedButton>("RewardedButton");
  engine::RegisterTable(registry, "ListLevel", kListLevelFields);
  engine::RegisterTable(registry, "LevelRowCellView", kLevelRowFields);
  engine::RegisterTable(registry, "LevelCellView", kLevelCellFields);
  engine::RegisterTable(registry, "RatePopup", kRatePopupFields);
  engine::RegisterTable(registry, "WinPopup", kWinPopupFields);
  engine::RegisterTable(registry, "RateController", kRateControllerFields);
  engine::RegisterTable(registry, "UIController", kUIControllerFields);
  // OnAncestor is given only the method, so the popup is found from the button's place in the
  // scene and not through a static instance.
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
                            if (c.currentState == GameController::State::Play) c.ReloadLevel();
                          }));
  // Unlike the restart, this call is passed on without looking at currentState here.
  registry.RegisterAction("GameController.WatchHintVideo",
                          OnGameController([](GameController& c) { c.WatchHintVideo(); }));
  // The methods bound through OnController take no argument; an action that needs one, or a check
  // first, would need a lambda like those above.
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
