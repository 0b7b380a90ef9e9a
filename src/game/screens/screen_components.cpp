#include "game/screens/screen_components.h"

#include "engine/assets/template_actions.h"
#include "engine/assets/template_fields.h"
#include "engine/assets/template_support.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "game/core/game_controller.h"
#include "game/screens/base_button.h"
#include "game/screens/game_play.h"
#include "game/screens/rewarded_button.h"
#include "game/screens/screen_cover.h"
#include "game/screens/ui_controller.h"

namespace game {
namespace {

using nlohmann::json;

// The game's press feel on the object's Button: its clicks pulse the button, then the action
// named by "onClick" runs.
engine::Component* LoadBaseButton(engine::GameObject& o, const json& f,
                                  engine::TemplateContext& ctx) {
  if (!engine::CheckFields(f, {"onClick", "percentScale", "isSound"}, ctx)) return nullptr;
  auto* button = o.GetComponent<engine::Button>();
  if (!button) {
    ctx.Fail("a BaseButton needs a Button listed before it on its object");
    return nullptr;
  }
  auto* feel = o.AddComponent<BaseButton>();
  button->onClick.AddListener([feel = engine::Ref<BaseButton>(feel)] {
    if (feel) feel->ButtonClick();
  });
  if (engine::ReadField(f, "percentScale", feel->percentScale, ctx) && feel->percentScale <= 0)
    ctx.Fail("field \"percentScale\" must be positive");
  engine::ReadField(f, "isSound", feel->isSound, ctx);
  engine::ReadAction(f, "onClick", o, feel->completedAnimCallback, ctx);
  return feel;
}

engine::Component* LoadScreenCover(engine::GameObject& o, const json& f,
                                   engine::TemplateContext& ctx) {
  if (!engine::CheckFields(f, {"covered"}, ctx)) return nullptr;
  auto* cover = o.AddComponent<ScreenCover>();
  engine::ReadReferences(f, "covered", cover->covered, ctx);
  return cover;
}

// An action on the scene's screen controller, wherever the button is.
engine::ActionBinder OnController(void (UIController::*method)()) {
  return engine::WhenFired([method] {
    if (UIController* controller = UIController::instance) (controller->*method)();
  });
}

engine::Component* LoadGamePlay(engine::GameObject& o, const json& f,
                                engine::TemplateContext& ctx) {
  if (!engine::CheckFields(f, {"levelName"}, ctx)) return nullptr;
  auto* gamePlay = o.AddComponent<GamePlay>();
  engine::ReadReference(f, "levelName", gamePlay->levelName, ctx);
  return gamePlay;
}

// An action on the scene's game controller.
template <class Run>
engine::ActionBinder OnGameController(Run run) {
  return engine::WhenFired([run] {
    if (GameController* controller = GameController::instance) run(*controller);
  });
}

}  // namespace

void RegisterScreenComponents(engine::ComponentRegistry& registry) {
  registry.Register("BaseButton", engine::WithEnabled(LoadBaseButton));
  registry.Register("ScreenCover", engine::WithEnabled(LoadScreenCover));
  registry.Register("GamePlay", engine::WithEnabled(LoadGamePlay));
  registry.RegisterPlain<RewardedButton>("RewardedButton");
  registry.RegisterAction("GamePlay.OnClickSelectLevel",
                          engine::OnAncestor(&GamePlay::OnClickSelectLevel));
  registry.RegisterAction("GamePlay.OnClickSkipLevel",
                          engine::OnAncestor(&GamePlay::OnClickSkipLevel));
  // A restart, like every player action in a level, counts only while playing.
  registry.RegisterAction("GameController.ReloadLevel", OnGameController([](GameController& c) {
                            if (c.currentState == GameController::State::Play) c.ReloadLevel();
                          }));
  registry.RegisterAction("GameController.WatchHintVideo",
                          OnGameController([](GameController& c) { c.WatchHintVideo(); }));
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
