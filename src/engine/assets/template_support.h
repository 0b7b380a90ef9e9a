#pragma once
// Helpers shared by the UI and render template loaders.
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/component_registry.h"
#include "engine/assets/template_fields.h"

namespace engine {

class World;

// Fails on a field that is not "type", "enabled" or one of `known` (a misspelt field shows).
bool CheckFields(const nlohmann::json& fields, std::initializer_list<std::string_view> known,
                 TemplateContext& ctx);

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
