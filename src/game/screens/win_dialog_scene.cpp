// Layout is in reference pixels of the 720 x 1280 portrait screen. The art is under ui/win/, the
// buttons share the game's button art under ui/.
#include "game/screens/win_dialog_scene.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/render/particle_system.h"
#include "engine/text/strings.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_controller.h"
#include "game/core/image_capturing.h"
#include "game/crosspromo/cross_ads_event.h"
#include "game/screens/base_button.h"
#include "game/screens/rate_controller.h"
#include "game/screens/rate_popup.h"
#include "game/screens/scene_ui.h"
#include "game/screens/ui_controller.h"
#include "game/screens/win_popup.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Tr;
using engine::Transform;
using engine::Vec2;

constexpr Color kShadow{0.184f, 0.165f, 0.239f, 0.45f};
constexpr Color kBackdrop{0.25f, 0.2f, 0.4f, 0.6f};

constexpr Vec2 kRoundButton{130, 137};
constexpr Vec2 kBoardCentre{0, 170};  // from the screen's centre
// The capture world lies far to the side of the game's, so nothing of the game is in the capture
// camera's view and the level copies' colliders lie away from the played level.
constexpr float kCaptureOffsetX = 1000;
constexpr float kRaysTurnTime = 24;  // seconds a turn

// The titles the dialog picks from: win.title.1 to win.title.10 of the string catalogue.
constexpr int kTitleCount = 10;
std::vector<std::string> Titles() {
  std::vector<std::string> titles;
  for (int i = 1; i <= kTitleCount; ++i) titles.push_back(Tr("win.title." + std::to_string(i)));
  return titles;
}

// A label with the dialog's soft shadow below it; returns the label.
engine::Text* ShadowedLabel(engine::World& world, Transform& parent, const std::string& name,
                            Vec2 anchor, Vec2 position, Vec2 size, const std::string& text,
                            int fontSize, Color color) {
  return SceneUi(world).ShadowedLabel(parent, name, anchor, position, size, text, fontSize, color,
                                      kShadow, 5);
}

// A press-animated button; returns its object.
GameObject* Button(engine::World& world, Transform& parent, std::string name,
                   const std::string& sprite, Vec2 anchor, Vec2 position, Vec2 size,
                   engine::Callback action) {
  return &SceneUi(world)
              .Button(parent, std::move(name), sprite, anchor, position, size, std::move(action))
              ->gameObject();
}

engine::ParticleSystem* Effect(engine::World& world, Transform& parent, std::string name,
                               Vec2 anchor, Vec2 position) {
  GameObject* o = SceneUi(world).Box(parent, std::move(name), anchor, position, {10, 10});
  auto* fx = o->AddComponent<engine::ParticleSystem>();
  fx->playOnAwake = false;
  fx->loop = false;
  fx->sortingOrder = kEffectsSortingOrder;  // over the game canvas, under the prompt
  fx->colorOverLifetimeEnd = {1, 1, 1, 0.4f};
  return fx;
}

// A confetti cannon at a lower corner, aimed up and inwards; its children fire the other
// colours with it.
engine::ParticleSystem* ConfettiCannon(engine::World& world, Transform& parent, Vec2 anchor,
                                       float aim, uint32_t seed) {
  const engine::ColorRange colours[] = {
      {{1, 0.36f, 0.52f, 1}, {1, 0.5f, 0.62f, 1}},          // pinks
      {{1, 0.8f, 0.2f, 1}, {1, 0.9f, 0.35f, 1}},            // yellows
      {{0.3f, 0.72f, 0.98f, 1}, {0.45f, 0.85f, 0.45f, 1}},  // sky to leaf
      {{0.66f, 0.45f, 0.98f, 1}, {1, 0.6f, 0.2f, 1}},       // lilac to orange
  };
  const float side = anchor.x < 0.5f ? 1 : -1;
  engine::ParticleSystem* cannon = nullptr;
  for (const engine::ColorRange& colour : colours) {
    Transform& host = cannon ? cannon->transform() : parent;
    engine::ParticleSystem* fx =
        cannon ? Effect(world, host, "Confetti", kCentre, {0, 0})
               : Effect(world, host, "ConfettiCannon", anchor, {side * 20, 330});
    if (!cannon) fx->transform().SetLocalEulerAngles({0, 0, aim});
    fx->duration = 1;
    fx->rateOverTime = 0;
    fx->bursts = {{0, 18}, {0.15f, 8}};
    fx->shape = engine::ParticleShape::Cone;
    fx->angle = 22;
    fx->radius = 14;
    fx->startLifetime = {1.8f, 2.6f};
    fx->startSpeed = {950, 1500};
    fx->startSize = {22, 36};
    fx->startRotation = {0, 360};
    fx->startColor = colour;
    fx->gravityModifier = 110;
    fx->sprite = "ui/win/confetti";
    fx->randomSeed = seed++;
    if (!cannon) cannon = fx;
  }
  return cannon;
}

// Stars bursting out of the board as the level lands on it.
engine::ParticleSystem* StarBurst(engine::World& world, Transform& parent) {
  engine::ParticleSystem* fx = Effect(world, parent, "StarBurst", kCentre, kBoardCentre);
  fx->duration = 1;
  fx->rateOverTime = 0;
  fx->bursts = {{0, 16}};
  fx->shape = engine::ParticleShape::Circle;
  fx->radius = 120;
  fx->startLifetime = {0.8f, 1.2f};
  fx->startSpeed = {280, 560};
  fx->startSize = {44, 72};
  fx->startRotation = {-25, 25};
  fx->startColor = {{1, 0.83f, 0.36f, 1}, {1, 0.62f, 0.3f, 1}};
  fx->sizeOverLifetimeEnd = 0.3f;
  fx->gravityModifier = 40;
  fx->sprite = "ui/win/star";
  fx->randomSeed = 11;
  return fx;
}

// Sparkles twinkling around the board for a while.
engine::ParticleSystem* Sparkles(engine::World& world, Transform& parent) {
  engine::ParticleSystem* fx = Effect(world, parent, "Sparkles", kCentre, kBoardCentre);
  fx->duration = 2.5f;
  fx->rateOverTime = 9;
  fx->shape = engine::ParticleShape::Circle;
  fx->radius = 330;
  fx->startLifetime = {0.6f, 1};
  fx->startSpeed = {10, 40};
  fx->startSize = {34, 60};
  fx->startColor = {{1, 1, 1, 1}, {1, 0.95f, 0.7f, 1}};
  fx->colorOverLifetimeEnd = {1, 1, 1, 0};
  fx->sizeOverLifetimeEnd = 0;
  fx->sprite = "ui/win/sparkle";
  fx->randomSeed = 23;
  return fx;
}

// Slow, endless turn of the sunburst behind the board.
void Turn(engine::World& world, Transform& rays) {
  world.Service<engine::Tweens>()
      .LocalRotate(rays, {0, 0, -360}, kRaysTurnTime, engine::RotateMode::FastBeyond360)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart);
}

WinPopup* BuildWinPopup(engine::World& world, Transform& canvas) {
  // Built inactive, so that nothing in it wakes (the effects would play) before it opens.
  GameObject* dialog = SceneUi(world).Fill(canvas, "WinPopup");
  dialog->SetActive(false);
  auto* popup = dialog->AddComponent<WinPopup>();
  popup->container = dialog->AddComponent<engine::CanvasGroup>();
  popup->container->SetAlpha(0);
  Transform& root = dialog->transform();

  SceneUi::Picture(*SceneUi(world).Fill(root, "Backdrop"), "", true)->SetColor(kBackdrop);
  GameObject* rays = SceneUi(world).Box(root, "Rays", kCentre, kBoardCentre, {1100, 1100});
  SceneUi::Picture(*rays, "ui/win/rays");
  Turn(world, rays->transform());
  GameObject* board = SceneUi(world).Box(root, "Board", kCentre, kBoardCentre, {620, 676});
  SceneUi::Picture(*board, "ui/win/board");
  popup->boardShowLevel = &board->transform();

  GameObject* ribbon = SceneUi(world).Box(root, "Ribbon", kTop, {0, -108}, {640, 190});
  SceneUi::Picture(*ribbon, "ui/win/ribbon");
  popup->tittle = ShadowedLabel(world, ribbon->transform(), "Title", kCentre, {0, 12}, {420, 90},
                                "", 60, kWhite);
  popup->tittleRandoms = Titles();

  GameObject* next = Button(world, root, "NextButton", "ui/win/btn_next", kBottom, {110, 345},
                            {320, 126}, On(popup, &WinPopup::OnClickNextLevel));
  ShadowedLabel(world, next->transform(), "Label", kCentre, {-30, 6}, {220, 90}, Tr("win.next"), 54,
                kWhite);
  next->transform().SetLocalScale({0, 0, 0});
  popup->nextButton = next;
  Button(world, root, "LevelsButton", "ui/btn_levels", kBottom, {-20, 180}, kRoundButton,
         On(popup, &WinPopup::OnClickSelectLevel));
  Button(world, root, "ReplayButton", "ui/btn_restart", kBottom, {120, 180}, kRoundButton,
         On(popup, &WinPopup::OnClickReplayLevel));
  GameObject* share = Button(world, root, "ShareButton", "ui/win/btn_share", kBottom, {260, 180},
                             kRoundButton, On(popup, &WinPopup::OnClickShare));
  share->transform().SetLocalScale({0, 0, 0});
  popup->shareButton = share;

  GameObject* slot = SceneUi(world).Box(root, "CrossAds", kBottom, {-235, 290}, {180, 320});
  popup->crossAds = slot->AddComponent<CrossAdsEvent>();
  popup->crossAds->container = &engine::RectTransform::Of(*slot);

  popup->fxWin = {ConfettiCannon(world, root, kBottomLeft, -32, 1),
                  ConfettiCannon(world, root, kBottomRight, 32, 5), StarBurst(world, root),
                  Sparkles(world, root)};
  return popup;
}

// The shared picture: the solved level on a card under the game's name, drawn only by the
// capture camera into its target.
void BuildCapture(engine::World& world, WinDialogScene& scene, GameController& controller) {
  GameObject* cameraObject = world.CreateObject("CaptureCamera");
  cameraObject->transform().SetLocalPosition({kCaptureOffsetX, 0, -10});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographicSize = 5;
  camera->backgroundColor = {0.847f, 0.945f, 0.984f, 1};
  camera->SetEnabled(false);  // rendered on demand, never onto the screen
  auto* capturing = cameraObject->AddComponent<ImageCapturing>();
  capturing->captureCamera = camera;

  GameObject* canvas = world.CreateObject("CaptureCanvas");
  canvas->SetActive(false);  // on while a picture is being shared
  engine::RectTransform::Of(*canvas);
  canvas->AddComponent<engine::Canvas>()->worldCamera = camera;
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {720, 1280};
  scaler->matchWidthOrHeight =
      controller.canvasScaler ? controller.canvasScaler->matchWidthOrHeight : 1;
  Transform& root = canvas->transform();
  SceneUi::Picture(*SceneUi(world).Box(root, "Backdrop", kCentre, {0, 0}, {720, 1280}),
                   "ui/win/share_backdrop");
  ShadowedLabel(world, root, "Name", kTop, {0, -100}, {680, 110}, Tr("game.name"), 84, kWhite);
  GameObject* parent = SceneUi(world).Box(root, "CaptureParent", kCentre, {0, -20}, {720, 1280});
  parent->transform().SetLocalScale({0.88f, 0.88f, 1});
  SceneUi::Label(*SceneUi(world).Box(root, "Caption", kBottom, {0, 150}, {680, 70}),
                 Tr("share.caption"), 44, kInk);

  scene.imageCapturing = capturing;
  scene.captureCamera = camera;
  scene.captureCanvas = canvas;
  scene.captureParent = &parent->transform();
  controller.captureCanvasScaler = scaler;
}

}  // namespace

WinDialogScene BuildWinDialogScene(engine::World& world, engine::Transform& canvas,
                                   UIController& ui, GameController& controller) {
  WinDialogScene scene;
  scene.winPopup = BuildWinPopup(world, canvas);
  if (Transform* levels = controller.levelParent; levels && levels->parent() == &canvas) {
    scene.winPopup->transform().SetSiblingIndex(levels->GetSiblingIndex());
    scene.winPopup->levelPlay = &levels->gameObject();
  }
  // The rate dialog (Scenes/RatePopup), over the dimming panel.
  if (GameObject* rate =
          world.Service<engine::Templates>().Instantiate("Scenes/RatePopup", &canvas))
    scene.ratePopup = rate->GetComponent<RatePopup>();
  else
    engine::Log::Error("Win dialog scene: no rate dialog");
  if (engine::Image* panel = ui.panelPopup.get();
      scene.ratePopup && panel && panel->transform().parent() == &canvas)
    scene.ratePopup->transform().SetSiblingIndex(panel->transform().GetSiblingIndex() + 1);
  scene.rateController = world.CreateObject("RateController")->AddComponent<RateController>();
  scene.rateController->ratePopup = scene.ratePopup;
  BuildCapture(world, scene, controller);

  ui.winPopup = scene.winPopup;
  ui.captureCanvasObj = scene.captureCanvas;
  controller.captureParent = scene.captureParent;
  controller.imageCapturing = scene.imageCapturing;
  return scene;
}

}  // namespace game
