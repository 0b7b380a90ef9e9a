/*
 * Tells the component registry how templates name and fill the cross-promotion components. Most
 * fields bind straight to a member. The overlay's curveIn and clickButton have readers of their
 * own: one checks the keys and builds an easing function from them, the other connects a button to
 * ClickCross. Both report bad template data through ctx.Fail.
 */
#include "game/crosspromo/crosspromo_components.h"

#include <algorithm>
#include <vector>

#include "engine/assets/field_table.h"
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
  // Needs at least one key and strictly rising x, or front() and the division below break; the
  // curveIn reader checks this before calling.
  return [keys = std::move(keys)](float t) {
    // Finds the first key beyond t. For keys (0,0), (0.5,1.2), (1,1) and t = 0.75 that is the last
    // one, giving 1.2 - 0.2 * 0.25 / 0.5 = 1.1. At t = 1 no key lies beyond, so the last value is
    // returned.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float at, const engine::Vec2& key) { return at < key.x; });
    if (next == keys.begin()) return keys.front().y;
    if (next == keys.end()) return keys.back().y;
    const engine::Vec2& a = *(next - 1);
    return a.y + (next->y - a.y) * (t - a.x) / (next->x - a.x);
  };
}

const engine::FieldTable<CrossAdsOverlay> kOverlayFields = {
    {"txtShowName", &CrossAdsOverlay::txtShowName},
    {"tv", &CrossAdsOverlay::tv},
    {"obcrossinstall", &CrossAdsOverlay::obcrossinstall},
    {"curveIn",
     [](CrossAdsOverlay& overlay, const json& f, std::string_view key,
        engine::TemplateContext& ctx) {
       std::vector<engine::Vec2> keys;
       if (!engine::ReadField(f, key, keys, ctx)) return;
       // Looks for a neighbouring pair that does not rise; equal progress counts as a fault too,
       // as it would divide by zero.
       bool rising = std::adjacent_find(keys.begin(), keys.end(), [](auto& a, auto& b) {
                       return !(a.x < b.x);
                     }) == keys.end();
       if (keys.size() < 2 || keys.front().x != 0 || keys.back().x != 1 || !rising) {
         ctx.Fail("field \"curveIn\" must be keys [progress, value] rising from 0 to 1");
         return;
       }
       overlay.curveIn = KeyedCurve(std::move(keys));
     }},
    // Its clicks run ClickCross.
    {"clickButton",
     [](CrossAdsOverlay& overlay, const json& f, std::string_view key,
        engine::TemplateContext& ctx) {
       std::string button;
       if (!engine::ReadReferenceId(f, key, button, ctx)) return;
       // The button may belong to an object that is not built yet, so only its id is read now and
       // the lookup waits.
       ctx.AfterBuild([&ctx, button, self = engine::Ref<CrossAdsOverlay>(&overlay)] {
         auto* control = ctx.FindComponent<engine::Button>(button);
         if (!control) {
           ctx.Fail("field \"clickButton\" must name an object with a Button");
           return;
         }
         // The listener holds a Ref and tests it, so a click after the overlay is gone does
         // nothing.
         control->onClick.AddListener([self] {
           if (self) self->ClickCross();
         });
       });
     }},
};

const engine::FieldTable<CrossAdsEvent> kEventFields = {
    {"container", &CrossAdsEvent::container},
};

const engine::FieldTable<CrossAdsCellView> kCellViewFields = {
    {"crossAds", &CrossAdsCellView::crossAds},
};

}  // namespace

void RegisterCrossPromoComponents(engine::ComponentRegistry& registry) {
  registry.RegisterPlain<TQcrossinstall>("TQcrossinstall");
  engine::RegisterTable(registry, "CrossAdsOverlay", kOverlayFields);
  engine::RegisterTable(registry, "CrossAdsEvent", kEventFields);
  engine::RegisterTable(registry, "CrossAdsCellView", kCellViewFields);
}

}  // namespace game
