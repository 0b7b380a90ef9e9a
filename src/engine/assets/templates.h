#pragma once
// Templates: object trees described by JSON files, loaded by resource path, cached, and
// instantiated under a parent through the component registry (format: docs/templates.md).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/component_registry.h"
#include "engine/core/world.h"

namespace engine {

class Templates : public WorldService {
 public:
  explicit Templates(World& world) : world_(world) {}

  // The component types templates may name; every module registers its own.
  ComponentRegistry& registry() { return registry_; }

  // The parsed template, read once and cached; nullptr (after an error line) when the file is
  // missing, malformed or not a template.
  std::shared_ptr<const nlohmann::json> Load(std::string_view path);

  // The objects of one instance by their "id": the names a template offers to the code that
  // places it.
  using Ids = std::map<std::string, GameObject*, std::less<>>;

  // Builds the template's tree under parent (nullptr: a scene root) and activates it as the
  // template says; a template of several "roots" builds each, in order. Returns the (first)
  // root, or nullptr after an error line, having created nothing. `ids`, when given, receives
  // the new objects that have an id (those of an instance within it as "<instance>/<id>").
  GameObject* Instantiate(std::string_view path, Transform* parent = nullptr, Ids* ids = nullptr);

  // Drops the cached templates not instantiated since the previous call.
  void UnloadUnused();

  bool IsCached(std::string_view path) const { return cache_.find(path) != cache_.end(); }
  size_t cachedCount() const { return cache_.size(); }

 private:
  struct Entry {
    std::shared_ptr<const nlohmann::json> document;
    bool used = false;
  };

  World& world_;
  ComponentRegistry registry_;
  std::map<std::string, Entry, std::less<>> cache_;
};

}  // namespace engine
