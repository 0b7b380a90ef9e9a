// The first scene: every screen of the game and the controllers behind them, built and wired.
//
// One game canvas holds, back to front: the background, the win dialog, the level parent, the
// in-game panel, the level list, the main menu, the dimming panel and the rate dialog. The stroke
// is drawn over that canvas, and an overlay canvas over the stroke holds the pencil and the
// curtain. The capture canvas, drawn only by the capture camera, holds the copies of a level made
// for sharing.
// The canvases and every screen on them are templates under assets/Scenes/ (docs/templates.md,
// "Screen components"), and so are the cameras and the stroke; the controllers are built here,
// and each template is placed and its parts handed to the controllers that use them.
#include "app/first_scene.h"

#include <string>

#include "engine/assets/templates.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/ads/bridge.h"
#include "game/ads/show_ads.h"
#include "game/core/game_controller.h"
#include "game/crosspromo/cross_ads_event.h"
#include "game/crosspromo/tq_crossinstall.h"
#include "game/remote/service_control.h"
#include "game/screens/game_play.h"
#include "game/screens/list_level.h"
#include "game/screens/screen_cover.h"
#include "game/screens/ui_controller.h"
#include "game/screens/win_dialog_scene.h"

namespace app {
namespace {

using engine::GameObject;
using engine::Transform;

// The controllers that outlive every screen: sound, ads, remote configuration, cross-promotion.
void BuildServices(engine::World& world) {
  if (!world.Service<engine::Templates>().Instantiate("audio/SoundManager"))
    engine::Log::Error("First scene: no sound manager, the game runs without sound");
  world.CreateObject("Bridge")->AddComponent<game::Bridge>();
  world.CreateObject("ShowAds")->AddComponent<game::ShowAds>();
  world.CreateObject("ServiceControl")->AddComponent<game::ServiceControl>();
  world.CreateObject("TQcrossinstall")->AddComponent<game::TQcrossinstall>();
}

// The in-game panel (Scenes/GamePlay): the level's title, the level list, restart, skip and hint.
// It wakes as it is made, hidden once the controller knows it.
void BuildGamePlay(engine::World& world, Transform& canvas, game::UIController& controller) {
  engine::Templates::Ids ids;
  GameObject* panel =
      world.Service<engine::Templates>().Instantiate("Scenes/GamePlay", &canvas, &ids);
  if (!panel) {
    engine::Log::Error("First scene: no in-game panel");
    return;
  }
  if (auto hint = ids.find("hint"); hint != ids.end()) controller.hintObj = hint->second;
  controller.gamePlay = panel->GetComponent<game::GamePlay>();
  panel->SetActive(false);
}

// The level list (Scenes/ListLevel): its header with the back button, and the grid, whose rows
// are the templates Scenes/LevelRow and Scenes/CrossAdsRow. Its screen, hidden until opened,
// covers the game's background while it is shown.
void BuildListLevel(engine::World& world, Transform& canvas, game::UIController& controller,
                    GameObject& gameBackground) {
  engine::Templates::Ids ids;
  GameObject* screen =
      world.Service<engine::Templates>().Instantiate("Scenes/ListLevel", &canvas, &ids);
  if (!screen) {
    engine::Log::Error("First scene: no level list");
    return;
  }
  if (auto container = ids.find("container"); container != ids.end())
    if (auto* cover = container->second->GetComponent<game::ScreenCover>())
      cover->covered.push_back(&gameBackground);
  controller.listLevel = screen->GetComponent<game::ListLevel>();
}

// The main menu (Scenes/MainMenu): title, play, the level list, and the settings group with
// music, sound, the privacy policy and the consent choice. The template's root is inactive, so
// the menu wakes once it covers the game's background and the controller knows its parts.
void BuildMenu(engine::World& world, Transform& canvas, game::UIController& controller,
               GameObject& gameBackground) {
  engine::Templates::Ids ids;
  GameObject* menu =
      world.Service<engine::Templates>().Instantiate("Scenes/MainMenu", &canvas, &ids);
  if (!menu) {
    engine::Log::Error("First scene: no main menu");
    return;
  }
  auto part = [&ids](const char* id) -> GameObject* {
    auto it = ids.find(id);
    if (it == ids.end())
      engine::Log::Error(std::string("First scene: the main menu has no \"") + id + "\"");
    return it == ids.end() ? nullptr : it->second;
  };
  if (auto* cover = menu->GetComponent<game::ScreenCover>())
    cover->covered.push_back(&gameBackground);
  controller.menuObj = menu;
  if (GameObject* slot = part("crossAds"))
    controller.crossAds = slot->GetComponent<game::CrossAdsEvent>();
  controller.listSettingButton.clear();
  for (const char* id : {"music", "sound", "privacy", "consent"})
    if (GameObject* button = part(id)) controller.listSettingButton.push_back(&button->transform());
  if (GameObject* music = part("music"))
    controller.musicImage = music->GetComponent<engine::Image>();
  controller.musicEnableSprite = "ui/btn_music_on";
  controller.musicDisableSprite = "ui/btn_music_off";
  if (GameObject* sound = part("sound"))
    controller.soundImage = sound->GetComponent<engine::Image>();
  controller.soundEnableSprite = "ui/btn_sound_on";
  controller.soundDisableSprite = "ui/btn_sound_off";
  menu->SetActive(true);
}

}  // namespace

void BuildFirstScene(engine::World& world, const AppContext&) {
  BuildServices(world);
  if (!world.Service<engine::Templates>().Instantiate("Scenes/MainCamera"))
    engine::Log::Error("First scene: no main camera, nothing is drawn");

  // The controllers. The game controller reads its switches at creation: it is wired while
  // inactive and activated last.
  GameObject* controllerObject = world.CreateObject("GameController");
  controllerObject->SetActive(false);
  auto* gameController = controllerObject->AddComponent<game::GameController>();
  gameController->showPencil = true;
  auto* controller = world.CreateObject("UIController")->AddComponent<game::UIController>();

  // The game canvas (Scenes/GameCanvas): the background, the level parent and the dimming
  // panel; the screens go between the level parent and the panel.
  engine::Templates::Ids parts;
  GameObject* canvas =
      world.Service<engine::Templates>().Instantiate("Scenes/GameCanvas", nullptr, &parts);
  auto part = [&parts](const char* id) {
    auto it = parts.find(id);
    return it == parts.end() ? nullptr : it->second;
  };
  GameObject* background = part("background");
  GameObject* levelParent = part("levelParent");
  GameObject* panel = part("panelPopup");
  if (!canvas || !background || !levelParent || !panel) {
    engine::Log::Error("First scene: no game canvas, the game shows no screen");
    return;
  }
  Transform& root = canvas->transform();
  gameController->canvasScaler = canvas->GetComponent<engine::CanvasScaler>();
  gameController->levelParent = &levelParent->transform();
  BuildGamePlay(world, root, *controller);
  BuildListLevel(world, root, *controller, *background);
  BuildMenu(world, root, *controller, *background);
  panel->transform().SetSiblingIndex(root.childCount() - 1);
  controller->panelPopup = panel->GetComponent<engine::Image>();
  // The win dialog (behind the level parent), the rate dialog and the capture canvas.
  game::BuildWinDialogScene(world, root, *controller, *gameController);

  // The stroke (Scenes/Stroke), over the game canvas.
  if (GameObject* stroke = world.Service<engine::Templates>().Instantiate("Scenes/Stroke"))
    gameController->line = stroke->GetComponent<engine::LineRenderer>();
  else
    engine::Log::Error("First scene: no stroke, nothing drawn is seen");

  // Over the stroke (Scenes/OverlayCanvas): the pencil that follows the finger, and the curtain.
  engine::Templates::Ids overlay;
  if (world.Service<engine::Templates>().Instantiate("Scenes/OverlayCanvas", nullptr, &overlay)) {
    if (auto pencil = overlay.find("pencil"); pencil != overlay.end())
      gameController->pencil = pencil->second->GetComponent<engine::Image>();
    if (auto curtain = overlay.find("curtain"); curtain != overlay.end())
      controller->fadeScreen = curtain->second->GetComponent<engine::Image>();
  } else {
    engine::Log::Error("First scene: no overlay canvas, no pencil and no curtain");
  }

  controllerObject->SetActive(true);
  // Over everything; asks at the first launch.
  if (!world.Service<engine::Templates>().Instantiate("Scenes/ConsentPanel"))
    engine::Log::Error("First scene: no consent panel, nothing is recorded or requested");
}

}  // namespace app
