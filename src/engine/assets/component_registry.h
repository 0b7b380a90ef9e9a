#pragma once
// The registry of component types that templates may name, each with a loader that makes the
// component on an object and fills its fields from the template's JSON.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace engine {

class TemplateContext;

using ComponentLoader = std::function<Component*(GameObject& object, const nlohmann::json& fields,
                                                 TemplateContext& ctx)>;
// Makes the callback of a named action for `source`, the object whose event runs it; an empty
// callback when the action's target cannot be found from there.
using ActionBinder = std::function<Callback(GameObject& source)>;

class ComponentRegistry {
 public:
  void Register(std::string type, ComponentLoader loader) {
    loaders_[std::move(type)] = std::move(loader);
  }
  // A loader that gives fields to the component of `type` an object already has (a template
  // instance's "set").
  void RegisterSetter(std::string type, ComponentLoader setter) {
    setters_[std::move(type)] = std::move(setter);
  }
  const ComponentLoader* FindSetter(std::string_view type) const {
    auto it = setters_.find(type);
    return it == setters_.end() ? nullptr : &it->second;
  }
  // Records the fields a type's entries may hold, as its field table declares them.
  void DeclareFields(std::string type, std::vector<std::string> fields) {
    fieldTables_[std::move(type)] = std::move(fields);
  }
  // Registers T with a loader that only adds the component (for types without fields).
  template <class T>
  void RegisterPlain(std::string type) {
    Register(std::move(type), [](GameObject& o, const nlohmann::json&, TemplateContext&) {
      return o.AddComponent<T>();
    });
  }
  const ComponentLoader* Find(std::string_view type) const {
    auto it = loaders_.find(type);
    return it == loaders_.end() ? nullptr : &it->second;
  }

  // The types registered from a field table, each with the names of its fields.
  const std::map<std::string, std::vector<std::string>, std::less<>>& fieldTables() const {
    return fieldTables_;
  }

  // Actions that templates bind to events by name ("onClick": "ConsentPanel.OnSave").
  void RegisterAction(std::string name, ActionBinder binder) {
    actions_[std::move(name)] = std::move(binder);
  }
  const ActionBinder* FindAction(std::string_view name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, ComponentLoader, std::less<>> loaders_;
  std::map<std::string, ComponentLoader, std::less<>> setters_;
  std::map<std::string, ActionBinder, std::less<>> actions_;
  std::map<std::string, std::vector<std::string>, std::less<>> fieldTables_;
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
  // The binder of a registered action, or nullptr.
  virtual const ActionBinder* FindAction(std::string_view) const { return nullptr; }

  template <class T>
  T* FindComponent(std::string_view id) const {
    GameObject* o = FindObject(id);
    return o ? o->GetComponent<T>() : nullptr;
  }
};

}  // namespace engine
