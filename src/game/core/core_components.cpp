#include "game/core/core_components.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/assets/template_fields.h"
#include "game/core/hint_dot.h"
#include "game/core/level.h"
#include "game/core/level_hint.h"
#include "game/core/tutorial.h"

namespace game {

namespace {

using nlohmann::json;

// A misspelt field would silently leave a part of the level unset: every field must be known.
bool OnlyKnownFields(const json& fields, std::initializer_list<std::string_view> known,
                     engine::TemplateContext& ctx) {
  for (const auto& [key, value] : fields.items()) {
    if (key == "type") continue;
    bool found = false;
    for (std::string_view k : known) found = found || key == k;
    if (!found) {
      ctx.Fail("unknown field \"" + key + "\"");
      return false;
    }
  }
  return true;
}

engine::Component* LoadLevel(engine::GameObject& object, const json& fields,
                             engine::TemplateContext& ctx) {
  auto* level = object.AddComponent<Level>();
  if (!OnlyKnownFields(fields,
                       {"poseBefore", "poseAfter", "winObj", "focusWin", "drawBoxCollider",
                        "listLevelHint", "listHintDot"},
                       ctx))
    return level;
  engine::ReadReference(fields, "poseBefore", level->poseBefore, ctx);
  engine::ReadReference(fields, "poseAfter", level->poseAfter, ctx);
  engine::ReadReference(fields, "winObj", level->winObj, ctx);
  engine::ReadReference(fields, "drawBoxCollider", level->drawBoxCollider, ctx);
  engine::ReadReferences(fields, "listLevelHint", level->listLevelHint, ctx);
  engine::ReadReferences(fields, "listHintDot", level->listHintDot, ctx);
  // focusWin names an object; the level keeps its transform.
  if (std::string id; engine::ReadReferenceId(fields, "focusWin", id, ctx))
    ctx.AfterBuild([level, &ctx, id] {
      if (auto* focus = engine::detail::ResolveReference<engine::GameObject>(id, "focusWin", ctx))
        level->focusWin = &focus->transform();
    });
  return level;
}

engine::Component* LoadTutorial(engine::GameObject& object, const json& fields,
                                engine::TemplateContext& ctx) {
  auto* tutorial = object.AddComponent<Tutorial>();
  if (!OnlyKnownFields(fields, {"handObj", "time"}, ctx)) return tutorial;
  engine::ReadReference(fields, "handObj", tutorial->handObj, ctx);
  if (engine::ReadField(fields, "time", tutorial->time, ctx) && tutorial->time <= 0)
    ctx.Fail("field \"time\" must be positive");
  return tutorial;
}

template <class T>
engine::ComponentLoader PlainLoader() {
  return [](engine::GameObject& object, const json& fields,
            engine::TemplateContext& ctx) -> engine::Component* {
    auto* component = object.AddComponent<T>();
    OnlyKnownFields(fields, {}, ctx);
    return component;
  };
}

}  // namespace

void RegisterCoreComponents(engine::ComponentRegistry& registry) {
  registry.Register("Level", LoadLevel);
  registry.Register("LevelHint", PlainLoader<LevelHint>());
  registry.Register("HintDot", PlainLoader<HintDot>());
  registry.Register("Tutorial", LoadTutorial);
}

}  // namespace game
