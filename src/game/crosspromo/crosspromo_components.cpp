/*
 * Builds the cross-promotion components from template JSON. Registration ties type names to
 * loaders; a custom loader checks the field names first, then adds its component and fills the
 * references through the template context. The overlay loader also turns curve keys into an easing
 * function and connects the tap button after the build.
 */
#include "game/crosspromo/crosspromo_components.h"

#include <algorithm>
#include <vector>

#include "engine/assets/template_fields.h"
#include "engine/assets/template_support.h"
#include "engine/ui/button.h"
#include "game/crosspromo/cross_ads_cell_view.h"
#include "game/crosspromo/cross_ads_event.h"
#include "game/crosspromo/cross_ads_overlay.h"
#include "game/crosspromo/tq_crossinstall.h"

namespace game {
namespace {

using nlohmann::json;

// A curve through its keys, straight between them.
engine::EaseCurve KeyedCurve(std::vector<engine::Vec2> keys) {
  return [keys = std::move(keys)](float t) {
    // Finds the first key past t, so that key and the one before it enclose t. With keys (0, 0),
    // (0.7, 1.1) and (1, 1), t = 0.35 gives 1.1 * 0.35 / 0.7 = 0.55, while t = 1 has no later key
    // and returns the last value.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float at, const engine::Vec2& key) { return at < key.x; });
    if (next == keys.begin()) return keys.front().y;
    if (next == keys.end()) return keys.back().y;
    const engine::Vec2& a = *(next - 1);
    return a.y + (next->y - a.y) * (t - a.x) / (next->x - a.x);
  };
}

void ReadCurve(const json& f, engine::EaseCurve& out, engine::TemplateContext& ctx) {
  std::vector<engine::Vec2> keys;
  if (!engine::ReadField(f, "curveIn", keys, ctx)) return;
  // Looks for a neighbouring pair whose progress does not grow; finding none means the keys are
  // strictly rising, the order the binary search in KeyedCurve relies on.
  bool rising = std::adjacent_find(keys.begin(), keys.end(),
                                   [](auto& a, auto& b) { return !(a.x < b.x); }) == keys.end();
  // The size is tested first, so front and back are not called on an empty list.
  if (keys.size() < 2 || keys.front().x != 0 || keys.back().x != 1 || !rising) {
    ctx.Fail("field \"curveIn\" must be keys [progress, value] rising from 0 to 1");
    return;
  }
  out = KeyedCurve(std::move(keys));
}

engine::Component* LoadOverlay(engine::GameObject& o, const json& f, engine::TemplateContext& ctx) {
  if (!engine::CheckFields(f, {"txtShowName", "tv", "obcrossinstall", "curveIn", "clickButton"},
                           ctx))
    return nullptr;
  auto* overlay = o.AddComponent<CrossAdsOverlay>();
  engine::ReadReference(f, "txtShowName", overlay->txtShowName, ctx);
  engine::ReadReference(f, "tv", overlay->tv, ctx);
  engine::ReadReference(f, "obcrossinstall", overlay->obcrossinstall, ctx);
  ReadCurve(f, overlay->curveIn, ctx);
  std::string button;
  if (engine::ReadReferenceId(f, "clickButton", button, ctx)) {
    // The lookup waits until the build is over, when the named object can be found whatever its
    // place in the template. ctx is captured by reference and must still exist then.
    ctx.AfterBuild([&ctx, button, self = engine::Ref<CrossAdsOverlay>(overlay)] {
      auto* control = ctx.FindComponent<engine::Button>(button);
      if (!control) {
        ctx.Fail("field \"clickButton\" must name an object with a Button");
        return;
      }
      control->onClick.AddListener([self] {
        if (self) self->ClickCross();
      });
    });
  }
  return overlay;
}

engine::Component* LoadEvent(engine::GameObject& o, const json& f, engine::TemplateContext& ctx) {
  if (!engine::CheckFields(f, {"container"}, ctx)) return nullptr;
  auto* event = o.AddComponent<CrossAdsEvent>();
  engine::ReadReference(f, "container", event->container, ctx);
  return event;
}

engine::Component* LoadCellView(engine::GameObject& o, const json& f,
                                engine::TemplateContext& ctx) {
  if (!engine::CheckFields(f, {"crossAds"}, ctx)) return nullptr;
  auto* cell = o.AddComponent<CrossAdsCellView>();
  engine::ReadReference(f, "crossAds", cell->crossAds, ctx);
  return cell;
}

}  // namespace

void RegisterCrossPromoComponents(engine::ComponentRegistry& registry) {
  registry.RegisterPlain<TQcrossinstall>("TQcrossinstall");
  registry.Register("CrossAdsOverlay", engine::WithEnabled(LoadOverlay));
  registry.Register("CrossAdsEvent", engine::WithEnabled(LoadEvent));
  registry.Register("CrossAdsCellView", engine::WithEnabled(LoadCellView));
}

}  // namespace game
