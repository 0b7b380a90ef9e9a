#pragma once
// The registry of component types that templates may name, each with a loader that makes the
// component on an object and fills its fields from the template's JSON.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"

namespace engine {

class TemplateContext;

using ComponentLoader = std::function<Component*(GameObject& object, const nlohmann::json& fields,
                                                 TemplateContext& ctx)>;

class ComponentRegistry {
 public:
  void Register(std::string type, ComponentLoader loader) {
    loaders_[std::move(type)] = std::move(loader);
  }
  // Registers T with a loader that only adds the component (for types without fields).
  template <class T>
  void RegisterPlain(std::string type) {
    Register(std::move(type), [](GameObject& o, const nlohmann::json&, TemplateContext&) {
      return o.AddComponent<T>();
    });
  }
  const ComponentLoader* Find(std::string_view type) const {
    auto it = loaders_.find(std::string(type));
    return it == loaders_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, ComponentLoader> loaders_;
};

// What a loader may ask while a template is being instantiated.
class TemplateContext {
 public:
  virtual ~TemplateContext() = default;
  // The template's resource path, for log lines.
  virtual const std::string& path() const = 0;
  // Runs after every object of the template exists, so references between them can be resolved.
  virtual void AfterBuild(std::function<void()> step) = 0;
  // The object whose "id" is `id` (a reference is written "#id" or "id"); nullptr if none.
  // Only valid inside an AfterBuild step.
  virtual GameObject* FindObject(std::string_view id) const = 0;
  // Records a fault in the template: the load fails and its log line names the path and `message`.
  virtual void Fail(std::string message) = 0;
  // The file of a picture named by resource path ("ItemWin/lv_1" -> ".../ItemWin/lv_1.svg"),
  // or "" when there is none.
  virtual std::string PictureFile(std::string_view resourcePath) const = 0;

  template <class T>
  T* FindComponent(std::string_view id) const {
    GameObject* o = FindObject(id);
    return o ? o->GetComponent<T>() : nullptr;
  }
};

}  // namespace engine
