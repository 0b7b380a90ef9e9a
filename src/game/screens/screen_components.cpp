#include "game/screens/screen_components.h"

#include "engine/assets/template_actions.h"
#include "engine/assets/template_fields.h"
#include "engine/assets/template_support.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "game/screens/base_button.h"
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

}  // namespace

void RegisterScreenComponents(engine::ComponentRegistry& registry) {
  registry.Register("BaseButton", engine::WithEnabled(LoadBaseButton));
  registry.Register("ScreenCover", engine::WithEnabled(LoadScreenCover));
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
