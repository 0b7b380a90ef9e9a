/*
 * Looks the binder up while the fields are read, but calls it only in an AfterBuild step, since
 * its target may be an object built later.
 */
#include "engine/assets/template_actions.h"

#include "engine/assets/template_fields.h"

namespace engine {

void ReadAction(const nlohmann::json& fields, std::string_view key, GameObject& source,
                Event<>& event, TemplateContext& ctx) {
  std::string name;
  if (!ReadField(fields, key, name, ctx)) return;
  const ActionBinder* binder = ctx.FindAction(name);
  if (!binder) {
    ctx.Fail("unknown action \"" + name + "\" in field \"" + std::string(key) + "\"");
    return;
  }
  // The event and source are captured by reference, so both must outlive the queued step.
  ctx.AfterBuild([&ctx, &event, &source, binder, name, k = std::string(key)] {
    Callback action = (*binder)(source);
    if (!action) {
      ctx.Fail("action \"" + name + "\" in field \"" + k + "\" finds nothing to run on");
      return;
    }
    event.AddListener(std::move(action));
  });
}

}  // namespace engine
