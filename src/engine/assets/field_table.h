#pragma once
// A component type's template fields, declared once: each field's name with the member it fills
// (or the code that reads it). The type's loader, its check of unknown fields and the list that
// docs/templates.md is checked against all come from the one table.
//
//   const engine::FieldTable<Tutorial> kTutorialFields = {
//       {"handObj", &Tutorial::handObj},
//       {"time", &Tutorial::time, engine::Positive()},
//   };
//   engine::RegisterTable(registry, "Tutorial", kTutorialFields);
#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/component_registry.h"
#include "engine/assets/template_fields.h"
#include "engine/assets/template_support.h"
#include "engine/core/ref.h"

namespace engine {

// A condition a field's value must meet; a value that breaks it is the fault
// `field "<name>" <broken>`.
template <class V>
struct Rule {
  std::function<bool(const V&)> holds;
  std::string_view broken;
};

inline Rule<float> Positive() {
  return {[](const float& v) { return v > 0; }, "must be positive"};
}
inline Rule<float> NotNegative() {
  return {[](const float& v) { return v >= 0; }, "must not be negative"};
}
inline Rule<float> Fraction() {
  return {[](const float& v) { return v >= 0 && v <= 1; }, "must be within 0..1"};
}
inline Rule<int> AtLeastOne() {
  return {[](const int& v) { return v >= 1; }, "must be 1 or more"};
}

namespace detail {
template <class M>
struct RefTarget {
  using type = void;
};
template <class U>
struct RefTarget<U*> {
  using type = U;
};
template <class U>
struct RefTarget<Ref<U>> {
  using type = U;
};
template <class M>
constexpr bool kIsReference = !std::is_void_v<typename RefTarget<M>::type>;

template <class M>
struct ListTarget {
  using type = void;
};
template <class M>
struct ListTarget<std::vector<M>> {
  using type = typename RefTarget<M>::type;
};
template <class M>
constexpr bool kIsReferenceList = !std::is_void_v<typename ListTarget<M>::type>;

// Reads one field into `out`: a plain value, a reference or a list of references. A Transform*
// is the transform of the object referred to, and so are those of a list of them.
template <class M>
bool ReadInto(const nlohmann::json& fields, std::string_view key, M& out, TemplateContext& ctx) {
  if constexpr (std::is_same_v<M, Transform*>) {
    std::string id;
    if (ReadReferenceId(fields, key, id, ctx))
      ctx.AfterBuild([&out, &ctx, id, k = std::string(key)] {
        if (GameObject* object = ResolveReference<GameObject>(id, k, ctx))
          out = &object->transform();
      });
    return false;
  } else if constexpr (kIsReference<M>) {
    ReadReference(fields, key, out, ctx);
    return false;  // set later, when the references resolve
  } else if constexpr (std::is_same_v<M, std::vector<Transform*>>) {
    std::vector<std::string> ids;
    if (ReadReferenceIds(fields, key, ids, ctx))
      ctx.AfterBuild([&out, &ctx, ids = std::move(ids), k = std::string(key)] {
        std::vector<Transform*> resolved;
        for (const std::string& id : ids) {
          GameObject* object = ResolveReference<GameObject>(id, k, ctx);
          if (!object) return;
          resolved.push_back(&object->transform());
        }
        out = std::move(resolved);
      });
    return false;
  } else if constexpr (kIsReferenceList<M>) {
    ReadReferences(fields, key, out, ctx);
    return false;
  } else {
    return ReadField(fields, key, out, ctx);
  }
}
}  // namespace detail

// One field of component type T.
template <class T>
struct FieldOf {
  // Reads the field named `key` (when present) into the component.
  using Reader = std::function<void(T&, const nlohmann::json& fields, std::string_view key,
                                    TemplateContext& ctx)>;

  std::string_view name;
  Reader read;

  // Read by code of its own.
  FieldOf(std::string_view n, Reader r) : name(n), read(std::move(r)) {}

  // Straight into a member (of T or of a base of T).
  template <class C, class M>
  requires std::derived_from<T, C> FieldOf(std::string_view n, M C::*member)
      : name(n),
        read([member](T& c, const nlohmann::json& f, std::string_view key, TemplateContext& ctx) {
          detail::ReadInto(f, key, c.*member, ctx);
        }) {}

  // Into a member, the value held to a rule.
  template <class C, class M>
  requires std::derived_from<T, C> FieldOf(std::string_view n, M C::*member, Rule<M> rule)
      : name(n),
        read([member, rule](T& c, const nlohmann::json& f, std::string_view key,
                            TemplateContext& ctx) {
          if (detail::ReadInto(f, key, c.*member, ctx) && !rule.holds(c.*member))
            ctx.Fail("field \"" + std::string(key) + "\" " + std::string(rule.broken));
        }) {}
};

// A field read through a getter and a setter (a colour, an alpha, a layout value).
template <class T, class Get, class Set>
FieldOf<T> Property(std::string_view name, Get get, Set set) {
  return {name,
          [get, set](T& c, const nlohmann::json& f, std::string_view key, TemplateContext& ctx) {
            auto value = std::invoke(get, c);
            if (ReadField(f, key, value, ctx)) std::invoke(set, c, value);
          }};
}
// Through a getter and a setter, the value held to a rule (and left unset when it breaks it).
template <class T, class Get, class Set, class V>
FieldOf<T> Property(std::string_view name, Get get, Set set, Rule<V> rule) {
  return {name, [get, set, rule](T& c, const nlohmann::json& f, std::string_view key,
                                 TemplateContext& ctx) {
            V value = std::invoke(get, c);
            if (!ReadField(f, key, value, ctx)) return;
            if (rule.holds(value))
              std::invoke(set, c, value);
            else
              ctx.Fail("field \"" + std::string(key) + "\" " + std::string(rule.broken));
          }};
}

// A resource path that must name an existing picture.
template <class T, class C>
requires std::derived_from<T, C> FieldOf<T> Picture(std::string_view name, std::string C::*member) {
  return {
      name, [member](T& c, const nlohmann::json& f, std::string_view key, TemplateContext& ctx) {
        if (ReadField(f, key, c.*member, ctx) && ctx.PictureFile(c.*member).empty())
          ctx.Fail("field \"" + std::string(key) + "\" names no picture: \"" + c.*member + "\"");
      }};
}

// One of a few names, each standing for a value of the member; another name is the fault
// `unknown <field> "<name>"`.
template <class T, class C, class E>
requires std::derived_from<T, C> FieldOf<T> Choice(
    std::string_view name, E C::*member, std::vector<std::pair<std::string_view, E>> choices) {
  return {name, [member, choices = std::move(choices)](T& c, const nlohmann::json& f,
                                                       std::string_view key, TemplateContext& ctx) {
            std::string chosen;
            if (!ReadField(f, key, chosen, ctx)) return;
            for (const auto& [choice, value] : choices)
              if (choice == chosen) {
                c.*member = value;
                return;
              }
            ctx.Fail("unknown " + std::string(key) + " \"" + chosen + "\"");
          }};
}

template <class T>
using FieldTable = std::vector<FieldOf<T>>;

// Adds the component to its object (by default a new T), or fails and gives nullptr.
template <class T>
using Maker = std::function<T*(GameObject&, TemplateContext&)>;

// Runs once the fields are read (what the component makes from them at load).
template <class T>
using Finisher = std::function<void(T&, TemplateContext&)>;

// The loader a table makes: a field the table does not name is a fault, the fields are read in
// the table's order, then `finish` runs, then "enabled" is read.
template <class T>
ComponentLoader LoaderFor(FieldTable<T> table, Maker<T> make = nullptr,
                          Finisher<T> finish = nullptr) {
  return WithEnabled(
      [table = std::move(table), make = std::move(make), finish = std::move(finish)](
          GameObject& o, const nlohmann::json& f, TemplateContext& ctx) -> Component* {
        if (f.is_object()) {
          for (const auto& [key, value] : f.items()) {
            if (key == "type" || key == "enabled") continue;
            bool known = false;
            for (const FieldOf<T>& field : table) known = known || field.name == key;
            if (!known) {
              ctx.Fail("unknown field \"" + key + "\"");
              return nullptr;
            }
          }
        }
        T* c = make ? make(o, ctx) : o.AddComponent<T>();
        if (!c) return nullptr;
        for (const FieldOf<T>& field : table) field.read(*c, f, field.name, ctx);
        if (finish) finish(*c, ctx);
        return c;
      });
}

// Registers `type` with the loader of its table, and the setter that gives the fields to a
// component an object already has, and records the table's field names.
template <class T>
void RegisterTable(ComponentRegistry& registry, std::string type, FieldTable<T> table,
                   Maker<T> make = nullptr, Finisher<T> finish = nullptr) {
  std::vector<std::string> names;
  for (const FieldOf<T>& field : table) names.emplace_back(field.name);
  registry.RegisterSetter(type, LoaderFor(table, Maker<T>([](GameObject& o, TemplateContext& ctx) {
                                            T* c = o.GetComponent<T>();
                                            if (!c)
                                              ctx.Fail("the object has no such component to set");
                                            return c;
                                          })));
  registry.Register(type, LoaderFor(std::move(table), std::move(make), std::move(finish)));
  registry.DeclareFields(std::move(type), std::move(names));
}

}  // namespace engine
