/*
 * Checks the key names of a template's JSON fields and finds font files by resource path.
 */
#include "engine/assets/template_support.h"

#include "engine/assets/assets.h"
#include "engine/core/world.h"

namespace engine {

bool CheckFields(const nlohmann::json& fields, std::initializer_list<std::string_view> known,
                 TemplateContext& ctx) {
  // A value that is not an object passes unchecked.
  if (!fields.is_object()) return true;
  for (const auto& [key, value] : fields.items()) {
    if (key == "type" || key == "enabled") continue;
    bool found = false;
    for (std::string_view k : known) found = found || k == key;
    if (!found) {
      // Only the first unknown key is reported, as the check stops there.
      ctx.Fail("unknown field \"" + key + "\"");
      return false;
    }
  }
  return true;
}

std::string FontFile(World& world, std::string_view resourcePath) {
  return world.Service<Assets>().FindFile(resourcePath, {".ttf", ".otf"});
}

}  // namespace engine
