#pragma once
// Helpers shared by the template loaders.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/component_registry.h"
#include "engine/assets/template_fields.h"

namespace engine {

class World;

// A font named by resource path ("fonts/Title" -> <assets>/fonts/Title.ttf or .otf), or "".
std::string FontFile(World& world, std::string_view resourcePath);

// Wraps a loader so that it also reads "enabled".
template <class Load>
ComponentLoader WithEnabled(Load load) {
  return [load](GameObject& o, const nlohmann::json& f, TemplateContext& ctx) -> Component* {
    Component* c = load(o, f, ctx);
    bool enabled = true;
    if (c && ReadField(f, "enabled", enabled, ctx)) c->SetEnabled(enabled);
    return c;
  };
}

}  // namespace engine
