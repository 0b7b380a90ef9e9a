/*
 * Builds tweens from JSON template fields and adds a matching component to the object. Each loader
 * rejects unexpected fields first, reads the rest over defaults while reporting bad values to the
 * context, then creates the tween through the world's Tweens service. The rotation tween is left
 * playing, while the scale preset is left paused for later use.
 */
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

// Names match exactly, including case. Adding an ease means a new entry here, a larger count and a
// case in Evaluate; a count above the number of entries would add empty names that map to Linear.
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

// Writes to ease only when a known name was read, so the caller's default survives a failure.
bool ReadEase(const json& f, Ease& ease, TemplateContext& ctx) {
  std::string name;
  if (!ReadField(f, "ease", name, ctx)) return false;
  auto it = std::find_if(kEaseNames.begin(), kEaseNames.end(),
                         [&](const auto& entry) { return entry.first == name; });
  if (it == kEaseNames.end()) {
    ctx.Fail("unknown ease \"" + name + "\"");
    return false;
  }
  ease = it->second;
  return true;
}

// A negative number is reported but stays in out; Tween itself raises negative durations and
// delays to 0.
bool ReadDuration(const json& f, const char* key, float& out, TemplateContext& ctx) {
  if (!ReadField(f, key, out, ctx)) return false;
  if (out >= 0) return true;
  ctx.Fail("field \"" + std::string(key) + "\" must not be negative");
  return false;
}

Component* LoadLocalRotateTween(GameObject& o, const json& f, TemplateContext& ctx) {
  if (!CheckFields(f, {"to", "duration", "ease", "loops", "loopType"}, ctx)) return nullptr;
  Vec3 to{0, 0, 0};
  float duration = 0;
  int loops = 1;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  ReadField(f, "to", to, ctx);
  ReadDuration(f, "duration", duration, ctx);
  ReadEase(f, ease, ctx);
  ReadField(f, "loops", loops, ctx);
  // An unknown type is reported and leaves the loop type at Restart.
  if (std::string type; ReadField(f, "loopType", type, ctx)) {
    if (type == "Yoyo")
      loopType = LoopType::Yoyo;
    else if (type != "Restart")
      ctx.Fail("unknown loopType \"" + type + "\"");
  }
  // The settings live in the tween alone; the component is added without them.
  o.world()
      .Service<Tweens>()
      .LocalRotate(o.transform(), to, duration, RotateMode::FastBeyond360)
      .SetEase(ease)
      .SetLoops(loops, loopType);
  return o.AddComponent<LocalRotateTween>();
}

Component* LoadScaleTweenPreset(GameObject& o, const json& f, TemplateContext& ctx) {
  if (!CheckFields(f, {"id", "from", "to", "duration", "delay", "ease"}, ctx)) return nullptr;
  std::string id;
  // The scale at load time is the default start, and a "from" field replaces it.
  Vec3 from = o.transform().localScale(), to{1, 1, 1};
  float duration = 0, delay = 0;
  ReadField(f, "id", id, ctx);
  if (id.empty()) ctx.Fail("field \"id\" must name the tween");
  ReadField(f, "from", from, ctx);
  ReadField(f, "to", to, ctx);
  ReadDuration(f, "duration", duration, ctx);
  ReadDuration(f, "delay", delay, ctx);
  Ease ease = kDefaultEase;
  ReadEase(f, ease, ctx);
  Tween& tween = o.world().Service<Tweens>().Scale(o.transform(), to, duration);
  // From fixes the start value, so a later scale change does not alter it. Without auto-kill the
  // preset survives completion and can be restarted. Pause returns nothing, so it must end the
  // chain.
  tween.From(from).SetEase(ease).SetDelay(delay).SetId(std::move(id)).SetAutoKill(false).Pause();
  return o.AddComponent<ScaleTweenPreset>();
}

}  // namespace

// The loaders are private to this source, so the registry can reach them only through these
// entries.
void RegisterTweenComponents(ComponentRegistry& registry) {
  registry.Register("ScaleTweenPreset", WithEnabled(LoadScaleTweenPreset));
  registry.Register("LocalRotateTween", WithEnabled(LoadLocalRotateTween));
}

}  // namespace engine
