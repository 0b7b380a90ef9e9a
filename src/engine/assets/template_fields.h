#pragma once
// Readers of component fields shared by the template loaders. Each leaves `out` unchanged when
// the field is absent and reports a field of the wrong type through ctx.Fail.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/component_registry.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

bool ReadField(const nlohmann::json& fields, std::string_view key, bool& out, TemplateContext& ctx);
bool ReadField(const nlohmann::json& fields, std::string_view key, int& out, TemplateContext& ctx);
bool ReadField(const nlohmann::json& fields, std::string_view key, float& out,
               TemplateContext& ctx);
bool ReadField(const nlohmann::json& fields, std::string_view key, std::string& out,
               TemplateContext& ctx);
bool ReadField(const nlohmann::json& fields, std::string_view key, Vec2& out, TemplateContext& ctx);
bool ReadField(const nlohmann::json& fields, std::string_view key, Vec3& out, TemplateContext& ctx);
// "#rrggbb" or "#rrggbbaa".
bool ReadField(const nlohmann::json& fields, std::string_view key, Color& out,
               TemplateContext& ctx);
// [[x, y], ...]
bool ReadField(const nlohmann::json& fields, std::string_view key, std::vector<Vec2>& out,
               TemplateContext& ctx);
// [[[x, y], ...], ...]
bool ReadField(const nlohmann::json& fields, std::string_view key,
               std::vector<std::vector<Vec2>>& out, TemplateContext& ctx);

// The id a reference field names ("#id" or "id"): true when there is one; false when the field is
// absent or null, and (after ctx.Fail) when it is not a string.
bool ReadReferenceId(const nlohmann::json& fields, std::string_view key, std::string& id,
                     TemplateContext& ctx);
// The ids of a list of references: true when the field is present and an array of strings.
bool ReadReferenceIds(const nlohmann::json& fields, std::string_view key,
                      std::vector<std::string>& ids, TemplateContext& ctx);

namespace detail {
// The object `id` names, or its component T; a fault when there is none. Only in AfterBuild.
template <class T>
T* ResolveReference(const std::string& id, const std::string& key, TemplateContext& ctx) {
  GameObject* object = ctx.FindObject(id);
  if (!object) {
    ctx.Fail("unresolved reference \"" + id + "\" in field \"" + key + "\"");
    return nullptr;
  }
  if constexpr (std::is_same_v<T, GameObject>) {
    return object;
  } else {
    T* component = object->GetComponent<T>();
    if (!component)
      ctx.Fail("reference \"" + id + "\" in field \"" + key +
               "\" names an object without the required component");
    return component;
  }
}
}  // namespace detail

// A reference to one object (T = GameObject) or to a component of it, set in an AfterBuild step.
template <class T, class Out>
requires std::is_same_v<Out, T*> || std::is_same_v<Out, Ref<T>>
void ReadReferenceInto(const nlohmann::json& fields, std::string_view key, Out& out,
                       TemplateContext& ctx) {
  std::string id;
  if (!ReadReferenceId(fields, key, id, ctx)) return;
  ctx.AfterBuild([&out, &ctx, id = std::move(id), k = std::string(key)] {
    if (T* target = detail::ResolveReference<T>(id, k, ctx)) out = Out(target);
  });
}

template <class T>
void ReadReference(const nlohmann::json& fields, std::string_view key, T*& out,
                   TemplateContext& ctx) {
  ReadReferenceInto<T>(fields, key, out, ctx);
}
template <class T>
void ReadReference(const nlohmann::json& fields, std::string_view key, Ref<T>& out,
                   TemplateContext& ctx) {
  ReadReferenceInto<T>(fields, key, out, ctx);
}

// A list of references ["#a", "#b"]; the list is replaced when the field is present.
template <class T, class Out>
void ReadReferencesInto(const nlohmann::json& fields, std::string_view key, std::vector<Out>& out,
                        TemplateContext& ctx) {
  std::vector<std::string> ids;
  if (!ReadReferenceIds(fields, key, ids, ctx)) return;
  ctx.AfterBuild([&out, &ctx, ids = std::move(ids), k = std::string(key)] {
    std::vector<Out> resolved;
    for (const auto& id : ids) {
      T* target = detail::ResolveReference<T>(id, k, ctx);
      if (!target) return;
      resolved.push_back(Out(target));
    }
    out = std::move(resolved);
  });
}

template <class T>
void ReadReferences(const nlohmann::json& fields, std::string_view key, std::vector<T*>& out,
                    TemplateContext& ctx) {
  ReadReferencesInto<T>(fields, key, out, ctx);
}
template <class T>
void ReadReferences(const nlohmann::json& fields, std::string_view key, std::vector<Ref<T>>& out,
                    TemplateContext& ctx) {
  ReadReferencesInto<T>(fields, key, out, ctx);
}

}  // namespace engine
