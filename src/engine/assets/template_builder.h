#pragma once
// Builds the object tree of one parsed template: every object inactive, components through the
// registry, then the AfterBuild steps, then activation. On a fault it removes what it made.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/component_registry.h"
#include "engine/core/world.h"

namespace engine {

class TemplateBuilder : public TemplateContext {
 public:
  TemplateBuilder(World& world, const ComponentRegistry& registry, std::string path)
      : world_(world), registry_(registry), path_(std::move(path)) {}

  // The roots of the built trees ("root", or each of "roots" in order), or none with fault() set
  // and nothing left in the world.
  std::vector<GameObject*> Build(const nlohmann::json& document, Transform* parent);
  const std::string& fault() const { return fault_; }
  // The objects built with an "id".
  const std::map<std::string, GameObject*, std::less<>>& ids() const { return ids_; }

  const std::string& path() const override { return path_; }
  void AfterBuild(std::function<void()> step) override;
  GameObject* FindObject(std::string_view id) const override;
  void Fail(std::string message) override;
  std::string PictureFile(std::string_view resourcePath) const override;
  const ActionBinder* FindAction(std::string_view name) const override {
    return registry_.FindAction(name);
  }

 private:
  struct Step {
    std::function<void()> run;
    std::string location;  // the component that asked for it, for fault lines
    std::string scope;     // the ids it sees: those of the instance that asked for it
  };

  GameObject* BuildObject(const nlohmann::json& node, Transform* parent, const std::string& where);
  // An object that is an instance of another template ("template": path): that template's tree,
  // its ids seen here as "<id>/<its id>", with the entry's additions and settings.
  GameObject* BuildInstance(const nlohmann::json& node, Transform* parent,
                            const std::string& where);
  bool ReadObjectFields(const nlohmann::json& node, GameObject& object, bool isRoot,
                        const std::string& where);
  bool ReadTransform(const nlohmann::json& node, Transform& transform, const std::string& where);
  // `existing`: the entries give fields to components the object has, instead of adding them.
  bool AddComponents(const nlohmann::json& list, GameObject& object, const std::string& where,
                     bool existing = false);
  void RunSteps();
  // Records a fault with its full text; the first fault wins.
  void Fault(std::string text);
  // Runs a loader or step, turning an exception into a fault.
  void Guard(const std::function<void()>& work);

  World& world_;
  const ComponentRegistry& registry_;
  std::string path_;
  std::string fault_;
  std::string location_;  // the component being loaded, "Type at a/b"
  std::map<std::string, GameObject*, std::less<>> ids_;
  std::vector<Step> steps_;
  std::string scope_;                   // the prefix of the ids of the instance being built
  std::vector<std::string> expanding_;  // the templates being built, outermost first
  int instanceCount_ = 0;
  std::vector<std::pair<GameObject*, bool>> rootFlags_;  // each root with its own active flag
};

}  // namespace engine
