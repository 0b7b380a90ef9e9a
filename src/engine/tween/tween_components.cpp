/*
 * Connects two tween components to the template loader. Each has a field table that binds template
 * keys to members, and a start function that reads the filled component and asks the world's
 * Tweens service for the tween. The scale preset also has its own add function, which puts in a
 * default that depends on the object. The two differ in what they leave behind: the rotation runs
 * from load, the scale tween waits paused until code calls it by id.
 */
#include "engine/tween/tween_components.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/field_table.h"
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

// "ease": one of kEaseNames.
template <class T>
FieldOf<T> EaseField(Ease T::*member) {
  std::vector<std::pair<std::string_view, Ease>> names(kEaseNames.begin(), kEaseNames.end());
  return Choice<T>("ease", member, std::move(names));
}

const FieldTable<LocalRotateTween> kLocalRotateFields = {
    {"to", &LocalRotateTween::to},
    {"duration", &LocalRotateTween::duration, NotNegative()},
    EaseField(&LocalRotateTween::ease),
    {"loops", &LocalRotateTween::loops},
    Choice<LocalRotateTween>("loopType", &LocalRotateTween::loopType,
                             {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}}),
};

// FastBeyond360 keeps the angles as given: a `to` of -360 on one axis is a whole turn, where the
// shortest way would be no turn at all.
void StartRotation(LocalRotateTween& turn, TemplateContext&) {
  turn.world()
      .Service<Tweens>()
      .LocalRotate(turn.transform(), turn.to, turn.duration, RotateMode::FastBeyond360)
      .SetEase(turn.ease)
      .SetLoops(turn.loops, turn.loopType);
}

const FieldTable<ScaleTweenPreset> kScalePresetFields = {
    {"id", &ScaleTweenPreset::id},
    {"from", &ScaleTweenPreset::from},
    {"to", &ScaleTweenPreset::to},
    {"duration", &ScaleTweenPreset::duration, NotNegative()},
    {"delay", &ScaleTweenPreset::delay, NotNegative()},
    EaseField(&ScaleTweenPreset::ease),
};

ScaleTweenPreset* AddScalePreset(GameObject& o, TemplateContext&) {
  auto* preset = o.AddComponent<ScaleTweenPreset>();
  // Taken from the object here, so a template without "from" starts at the object's own scale and
  // not at the member's 1, 1, 1.
  preset->from = o.transform().localScale();
  return preset;
}

void MakeScaleTween(ScaleTweenPreset& preset, TemplateContext& ctx) {
  // The id is how other code finds the paused tween, so an empty one is reported before anything
  // is made.
  if (preset.id.empty()) ctx.Fail("field \"id\" must name the tween");
  Tween& tween =
      preset.world().Service<Tweens>().Scale(preset.transform(), preset.to, preset.duration);
  // With auto-kill off the tween stays in the service after it finishes, so RestartById can run it
  // again; Pause keeps it from running at load.
  tween.From(preset.from)
      .SetEase(preset.ease)
      .SetDelay(preset.delay)
      .SetId(preset.id)
      .SetAutoKill(false)
      .Pause();
}

}  // namespace

void RegisterTweenComponents(ComponentRegistry& registry) {
  RegisterTable<ScaleTweenPreset>(registry, "ScaleTweenPreset", kScalePresetFields, AddScalePreset,
                                  MakeScaleTween);
  RegisterTable<LocalRotateTween>(registry, "LocalRotateTween", kLocalRotateFields, nullptr,
                                  StartRotation);
}

}  // namespace engine
