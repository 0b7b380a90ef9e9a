/*
 * Turns the JSON fields of level templates into components. Each loader adds its component to the
 * object being built, checks the field names and reads the references; what goes wrong on the way
 * is reported through the shared TemplateContext. The registration at the end ties every loader to
 * the name templates use for it and wraps it in WithEnabled.
 */
#include "game/core/core_components.h"

#include <string>

#include "engine/assets/template_fields.h"
#include "engine/assets/template_support.h"
#include "game/core/hint_dot.h"
#include "game/core/image_capturing.h"
#include "game/core/level.h"
#include "game/core/level_hint.h"
#include "game/core/tutorial.h"

namespace game {

namespace {

using nlohmann::json;

// The component is added before its fields are checked, so a level with a wrong field still comes
// back, with its members at their defaults.
engine::Component* LoadLevel(engine::GameObject& object, const json& fields,
                             engine::TemplateContext& ctx) {
  auto* level = object.AddComponent<Level>();
  if (!engine::CheckFields(fields,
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
      // The lookup is put off until the build is over, so the id may name an object built later
      // than the level. The id is copied into the callback, but ctx is held by reference and must
      // live until then.
      if (auto* focus = engine::detail::ResolveReference<engine::GameObject>(id, "focusWin", ctx))
        level->focusWin = &focus->transform();
    });
  return level;
}

engine::Component* LoadTutorial(engine::GameObject& object, const json& fields,
                                engine::TemplateContext& ctx) {
  auto* tutorial = object.AddComponent<Tutorial>();
  if (!engine::CheckFields(fields, {"handObj", "time"}, ctx)) return tutorial;
  engine::ReadReference(fields, "handObj", tutorial->handObj, ctx);
  // Zero counts as a failure too. The value read stays in the component, which is returned all the
  // same.
  if (engine::ReadField(fields, "time", tutorial->time, ctx) && tutorial->time <= 0)
    ctx.Fail("field \"time\" must be positive");
  return tutorial;
}

// The camera that draws the shared picture.
engine::Component* LoadImageCapturing(engine::GameObject& object, const json& fields,
                                      engine::TemplateContext& ctx) {
  // Checked before anything is added, unlike in the loaders above: a wrong field leaves the object
  // without this component and returns nullptr.
  if (!engine::CheckFields(fields, {"captureCamera"}, ctx)) return nullptr;
  auto* capturing = object.AddComponent<ImageCapturing>();
  engine::ReadReference(fields, "captureCamera", capturing->captureCamera, ctx);
  return capturing;
}

// Makes the loader for a component that takes no fields. The empty list makes any field an unknown
// one, and the component is kept whatever the check says.
template <class T>
engine::ComponentLoader PlainLoader() {
  return [](engine::GameObject& object, const json& fields,
            engine::TemplateContext& ctx) -> engine::Component* {
    auto* component = object.AddComponent<T>();
    engine::CheckFields(fields, {}, ctx);  // a misspelt field shows
    return component;
  };
}

}  // namespace

void RegisterCoreComponents(engine::ComponentRegistry& registry) {
  registry.Register("Level", engine::WithEnabled(LoadLevel));
  registry.Register("LevelHint", engine::WithEnabled(PlainLoader<LevelHint>()));
  registry.Register("HintDot", engine::WithEnabled(PlainLoader<HintDot>()));
  registry.Register("Tutorial", engine::WithEnabled(LoadTutorial));
  registry.Register("ImageCapturing", engine::WithEnabled(LoadImageCapturing));
}

}  // namespace game
