/*
 * Sizes and places a canvas so that it fills its camera's view, and finds the root of nested ones.
 * Enabling puts the canvas on the UiLayout list and disabling takes it off. Place gets the pixels
 * per canvas unit from the CanvasScaler, keeps them in scaleFactor_ and derives the size and
 * transform from them; a nested canvas reports its root's factor, which is as fresh as the root's
 * last Place.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"

namespace engine {

namespace {
constexpr float kDefaultOrthographicSize = 5;
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  // The last match on the way up wins, so this ends at the topmost enabled canvas; disabled ones
  // are passed over.
  Canvas* root = this;
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

const Canvas* Canvas::rootCanvas() const { return const_cast<Canvas*>(this)->rootCanvas(); }

float Canvas::scaleFactor() const {
  return isRootCanvas() ? scaleFactor_ : rootCanvas()->scaleFactor_;
}

Camera* Canvas::renderCamera() const {
  if (const Canvas* root = rootCanvas(); root != this) return root->renderCamera();
  if (Camera* c = worldCamera.get()) return c;
  return Camera::main(world());
}

Vec2 Canvas::pixelSize() const {
  if (const Camera* cam = renderCamera())
    return {static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight())};
  const ScreenInfo& s = world().screen();
  return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

Vec2 Canvas::size() const {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return pixelSize() / scaleFactor_;
  Rect r = rt->rect();
  return {r.width, r.height};
}

void Canvas::Place() {
  RectTransform& rt = RectTransform::Of(gameObject());
  rt.drivenByCanvas_ = true;
  Vec2 pixels = pixelSize();
  auto* scaler = GetComponent<CanvasScaler>();
  float factor = scaler && scaler->enabled() ? scaler->ScaleFor(pixels) : 1.0f;
  // Written as a negation so that NaN is caught along with zero and negatives; the size below
  // divides by this.
  if (!(factor > 0) || !std::isfinite(factor)) factor = 1;
  scaleFactor_ = factor;
  rt.sizeDelta_ = pixels / factor;

  // World units per pixel of the view, then per canvas unit.
  const Camera* cam = renderCamera();
  float half = cam ? cam->orthographicSize : kDefaultOrthographicSize;
  // A 1440x2560 target at factor 2 with half 5 gives 10 / 2560 * 2 = 0.0078125 world units per
  // canvas unit, so the canvas height of 1280 units spans the full 10.
  float worldPerUnit = pixels.y > 0 ? 2 * half / pixels.y * factor : 0;
  Vec3 eye = cam ? cam->transform().position() : Vec3{};
  Vec3 position{eye.x, eye.y, eye.z + planeDistance};

  Transform& t = transform();
  Transform* parent = t.parent();
  Vec2 parentScale = parent ? parent->lossyScale() : Vec2{1, 1};
  // Dividing by the parent's scale cancels it out; an axis that the parent scales to 0 is left
  // undivided.
  Vec3 scale{parentScale.x != 0 ? worldPerUnit / parentScale.x : worldPerUnit,
             parentScale.y != 0 ? worldPerUnit / parentScale.y : worldPerUnit, 1};
  if (t.localScale() != scale) t.SetLocalScale(scale);
  if (t.eulerAngles() != Vec3{}) t.SetEulerAngles({});
  Vec3 now = t.position();
  if (std::abs(now.x - position.x) > 1e-6f || std::abs(now.y - position.y) > 1e-6f ||
      std::abs(now.z - position.z) > 1e-6f)
    t.SetPosition(position);
}

void Canvas::OnEnable() {
  RectTransform::Of(gameObject());
  world().Service<UiLayout>().canvases_.push_back(this);
  world().Service<EventSystem>();  // a shown UI takes pointer events
}

void Canvas::OnDisable() {
  // The list holds plain pointers, so a canvas must leave it before it goes away.
  std::erase(world().Service<UiLayout>().canvases_, this);
  if (auto* rt = GetComponent<RectTransform>()) rt->drivenByCanvas_ = false;
}

float CanvasScaler::ScaleFor(Vec2 pixels) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || pixels.x <= 0 || pixels.y <= 0)
    return 1;
  // At 1440x1280 against 720x1280 the logarithms are 1 and 0: Expand takes the smaller and returns
  // 1, a match of 0.5 returns about 1.41, and a match of 0 returns 2.
  float logWidth = std::log2(pixels.x / referenceResolution.x);
  float logHeight = std::log2(pixels.y / referenceResolution.y);
  if (screenMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(logWidth, logHeight));
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace engine
