/*
 * Builds a throwaway engine world holding every requested level twice, lets it run for a few steps
 * and renders it once to the given device. The sheet layout gives rectangles in pixels, which are
 * divided by the canvas scale before they reach the engine. All objects are created first, then
 * one frame runs so that the levels start, and only then are the second copies turned to their
 * solved state. Writing the PNG is a separate step that reads back what the device last drew.
 */
#include "contact_sheet.h"

#include <cmath>
#include <string>

#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_components.h"
#include "engine/render/camera.h"
#include "engine/render/render_components.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "game/core/core_components.h"
#include "game/core/level.h"

namespace contact_sheet {

namespace {

constexpr float kPictureWidth = 640;   // level pictures, reference pixels
constexpr float kPictureCentreY = 60;  // above the level's centre
// The world advances by this fixed step and not by real time, so the number of frames does not
// depend on the machine's speed.
constexpr float kStep = 1 / 60.f;
constexpr float kWinSeconds = 1.2f;  // the solved picture shows 1 s after the win
const engine::Color kSheetColour{0.925f, 0.914f, 0.945f, 1};
const engine::Color kInk{0.184f, 0.165f, 0.239f, 1};  // #2f2a3d, the pictures' outlines

// Sheet pixels to the canvas, whose units are `1 / scale` pixels: an element whose top-left
// corner is at the rectangle's.
engine::GameObject* Place(engine::World& world, engine::Transform& canvas, const char* name,
                          const PixelRect& r, float scale) {
  // Anchor and pivot are both the top-left corner, and y is negated because canvas y grows upwards
  // while sheet y grows downwards. At scale 0.25 the pixel (16, 16) becomes (64, -64).
  engine::GameObject* o = world.CreateObject(name, &canvas);
  auto& rect = engine::RectTransform::Of(*o);
  rect.SetAnchors({0, 1}, {0, 1});
  rect.SetPivot({0, 1});
  rect.SetAnchoredPosition({r.x / scale, -r.y / scale});
  rect.SetSizeDelta({r.width / scale, r.height / scale});
  return o;
}

// Falls back to the bare number when the level has no document or no motif; a part without a motif
// is left out too.
std::string LabelOf(int number, const nlohmann::json* document) {
  std::string label = std::to_string(number);
  if (!document) return label;
  const nlohmann::json meta = document->value("meta", nlohmann::json::object());
  const std::string motif = meta.value("motif", ""), part = meta.value("part", "");
  if (!motif.empty()) label += "  " + motif + (part.empty() ? "" : " \xC2\xB7 " + part);
  return label;
}

// A white card with a copy of the level on it, the level's picture filling the card.
game::Level* AddLevelCopy(engine::World& world, engine::Transform& canvas, const PixelRect& r,
                          float scale, const std::string& path) {
  // The card is made before the level is loaded, so a level that fails still leaves its white card
  // on the sheet.
  engine::GameObject* card = Place(world, canvas, "Card", r, scale);
  card->AddComponent<engine::Image>()->raycastTarget = false;
  engine::GameObject* level =
      world.Service<engine::Templates>().Instantiate(path, &card->transform());
  if (!level) return nullptr;
  // The level's centre sits below its picture's centre.
  engine::RectTransform::Of(*level).SetAnchoredPosition({0, -kPictureCentreY});
  return level->GetComponent<game::Level>();
}

}  // namespace

// The device stays the caller's; the world only borrows it for this call and is destroyed on
// return.
std::vector<int> DrawSheet(platform::RenderDevice& device, const SheetLayout& layout,
                           const SheetRequest& request) {
  engine::World world;
  world.screen() = {layout.width(), layout.height(), 96};
  // The asset root and the component types have to be in place before the loop below loads and
  // instantiates templates.
  world.Service<engine::Assets>().SetRoot(request.assetDir);
  world.Service<engine::RenderContext>().device = &device;
  auto& registry = world.Service<engine::Templates>().registry();
  engine::RegisterUiComponents(registry);
  engine::RegisterPhysicsComponents(registry);
  engine::RegisterRenderComponents(registry);
  game::RegisterCoreComponents(registry);

  engine::GameObject* cameraObject = world.CreateObject("Main Camera");
  cameraObject->tag = "MainCamera";
  cameraObject->transform().SetLocalPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->backgroundColor = kSheetColour;

  // One canvas unit is a reference pixel of the levels, so they lay out as they do in the game,
  // and a picture 640 reference pixels wide is drawn (and rasterised) `cell` pixels wide.
  const float scale = layout.cell / kPictureWidth;
  // With pictures 160 pixels wide the scale is 160 / 640 = 0.25, so a sheet pixel is 4 canvas
  // units.
  engine::GameObject* canvasObject = world.CreateObject("Sheet");
  canvasObject->AddComponent<engine::Canvas>();
  auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = scale;
  engine::Transform& canvas = canvasObject->transform();

  std::vector<int> missing;
  std::vector<game::Level*> solved;
  // The text takes 70% of the strip's height. A strip of 26 gives 18 pixels, which the font size
  // below turns into 72 canvas units at scale 0.25.
  const int labelPixels = static_cast<int>(std::lround(layout.label * 0.7));
  for (int number = request.firstLevel; number <= request.lastLevel; ++number) {
    const int index = number - request.firstLevel;
    const std::string path = "Levels/Level_" + std::to_string(number);
    // Read here only for the label's text. It may be null, and the label then shows the number
    // alone.
    auto document = world.Service<engine::Templates>().Load(path);

    PixelRect labelRect = layout.Label(index);
    labelRect.x += layout.gap;
    engine::GameObject* labelObject = Place(world, canvas, "Label", labelRect, scale);
    auto* label = labelObject->AddComponent<engine::Text>();
    label->text = LabelOf(number, document.get());
    label->fontSize = static_cast<int>(std::lround(labelPixels / scale));
    label->alignment = engine::TextAnchor::MiddleLeft;
    label->SetColor(kInk);
    label->raycastTarget = false;

    game::Level* before = AddLevelCopy(world, canvas, layout.Unsolved(index), scale, path);
    game::Level* after = AddLevelCopy(world, canvas, layout.Solved(index), scale, path);
    // One failed copy is enough to report the level, once, and to keep it out of the solved list,
    // so the steps below never meet a null level.
    if (!before || !after) {
      missing.push_back(number);
      continue;
    }
    solved.push_back(after);
  }

  world.Frame(kStep);  // the start steps
  if (request.winOverlay) {
    for (game::Level* level : solved) level->Win({});
    // 1.2 seconds at 1/60 second a step makes 72 frames, enough for the win presentation to play
    // out before the picture is taken.
    for (int frame = 0; frame < static_cast<int>(std::ceil(kWinSeconds / kStep)); ++frame)
      world.Frame(kStep);
  } else {
    for (game::Level* level : solved) level->ShowPoseWin();
  }

  // Rendering sits between Update and EndFrame, so the poses set just above get one update before
  // they are drawn.
  world.Update(kStep);
  engine::Renderer::Render(world, device);
  world.EndFrame();
  // Takes the borrowed device out of the world before the world is torn down.
  world.Service<engine::RenderContext>().device = nullptr;
  return missing;
}

// Must follow the drawing, as it saves whatever the screen holds. If the pixels cannot be read, no
// PNG is attempted, and both failures share one error line.
bool WriteSheet(platform::RenderDevice& device, const std::filesystem::path& file) {
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  if (!device.ReadPixels(rgb, width, height) ||
      !device.WritePng(file.string(), rgb.data(), width, height)) {
    engine::Log::Error("Contact sheet could not be written: " + file.string());
    return false;
  }
  engine::Log::Info("Contact sheet written: " + file.string());
  return true;
}

}  // namespace contact_sheet
