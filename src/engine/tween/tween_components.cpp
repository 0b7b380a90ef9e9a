#include "engine/tween/tween_components.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/assets/template_fields.h"
#include "engine/assets/template_support.h"
#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"

namespace engine {
namespace {

using nlohmann::json;

constexpr std::array<std::pair<std::string_view, Ease>, 15> kEaseNames{{
    {"Linear", Ease::Linear},
    {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic},
    {"InBack", Ease::InBack},
    {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},
    {"OutElastic", Ease::OutElastic},
    {"OutBounce", Ease::OutBounce},
}};

Component* LoadScaleTweenPreset(GameObject& o, const json& f, TemplateContext& ctx) {
  if (!CheckFields(f, {"id", "from", "to", "duration", "delay", "ease"}, ctx)) return nullptr;
  std::string id;
  Vec3 from = o.transform().localScale(), to{1, 1, 1};
  float duration = 0, delay = 0;
  ReadField(f, "id", id, ctx);
  if (id.empty()) ctx.Fail("field \"id\" must name the tween");
  ReadField(f, "from", from, ctx);
  ReadField(f, "to", to, ctx);
  if (ReadField(f, "duration", duration, ctx) && duration < 0)
    ctx.Fail("field \"duration\" must not be negative");
  if (ReadField(f, "delay", delay, ctx) && delay < 0)
    ctx.Fail("field \"delay\" must not be negative");
  Ease ease = kDefaultEase;
  if (std::string name; ReadField(f, "ease", name, ctx)) {
    auto it = std::find_if(kEaseNames.begin(), kEaseNames.end(),
                           [&](const auto& entry) { return entry.first == name; });
    if (it == kEaseNames.end())
      ctx.Fail("unknown ease \"" + name + "\"");
    else
      ease = it->second;
  }
  Tween& tween = o.world().Service<Tweens>().Scale(o.transform(), to, duration);
  tween.From(from).SetEase(ease).SetDelay(delay).SetId(std::move(id)).SetAutoKill(false).Pause();
  return o.AddComponent<ScaleTweenPreset>();
}

}  // namespace

void RegisterTweenComponents(ComponentRegistry& registry) {
  registry.Register("ScaleTweenPreset", WithEnabled(LoadScaleTweenPreset));
}

}  // namespace engine
