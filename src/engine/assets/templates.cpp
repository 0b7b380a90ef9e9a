/*
 * Turns resource paths into parsed JSON documents, and those into object trees in the world.
 * Instantiate goes through Load, which checks path, file, syntax and top level in turn and caches
 * a document once it passes them all; a TemplateBuilder then makes the objects. A failure in
 * either ends in a log line and a null result. The used flag of a cache entry ties Instantiate to
 * UnloadUnused.
 */
#include "engine/assets/templates.h"

#include <fstream>

#include "engine/assets/assets.h"
#include "engine/assets/template_builder.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using nlohmann::json;

void LogFailure(std::string_view path, std::string_view fault) {
  Log::Error("Template load failed: " + std::string(path) + ": " + std::string(fault));
}

// The fault in a document's top level, or "" when it is a template.
std::string TopLevelFault(const json& document) {
  if (!document.is_object()) return "a template must be a JSON object";
  for (const auto& [key, value] : document.items())
    if (key != "format" && key != "root" && key != "roots" && key != "meta")
      return "unknown key \"" + key + "\"";
  auto format = document.find("format");
  // The integer test comes first, so 1.0, parsed as a float, is refused although it equals 1.
  if (format == document.end() || !format->is_number_integer() || *format != 1)
    return "\"format\" must be 1";
  auto root = document.find("root");
  auto roots = document.find("roots");
  // Only the array itself is checked here, not its elements.
  if (roots != document.end())
    return root == document.end() && roots->is_array() && !roots->empty()
               ? ""
               : "\"roots\" must be a list of objects, in place of \"root\"";
  if (root == document.end() || !root->is_object()) return "\"root\" must be an object";
  return "";
}

}  // namespace

std::shared_ptr<const json> Templates::Load(std::string_view path) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second.document;
  if (!Assets::IsValidResourcePath(path)) {
    LogFailure(path, "invalid resource path");
    return nullptr;
  }
  const Assets& assets = world_.Service<Assets>();
  std::string file = assets.TemplateFile(path);
  if (file.empty()) {
    LogFailure(path, "no file " + assets.PathFor(path, ".json"));
    return nullptr;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    LogFailure(path, "cannot read " + file);
    return nullptr;
  }
  auto document = std::make_shared<json>();
  try {
    *document = json::parse(in);
  } catch (const json::exception& e) {
    LogFailure(path, std::string("malformed JSON: ") + e.what());
    return nullptr;
  }
  if (std::string fault = TopLevelFault(*document); !fault.empty()) {
    LogFailure(path, fault);
    return nullptr;
  }
  // Failures return before this, so a later call tries the file again. The entry starts unused:
  // loading alone does not keep it through the next UnloadUnused.
  cache_.emplace(std::string(path), Entry{document, false});
  return document;
}

GameObject* Templates::Instantiate(std::string_view path, Transform* parent, Ids* ids) {
  auto document = Load(path);
  if (!document) return nullptr;
  // Load has just found or added this key, so the lookup cannot miss. Marking precedes the build,
  // so a failed build counts as use too.
  cache_.find(path)->second.used = true;
  TemplateBuilder builder(world_, registry_, std::string(path));
  std::vector<GameObject*> roots = builder.Build(*document, parent);
  if (roots.empty()) {
    LogFailure(path, builder.fault());
    return nullptr;
  }
  if (ids) *ids = builder.ids();
  return roots.front();
}

void Templates::UnloadUnused() {
  // Erasing must come before the reset, or every entry would go. A document still held by a caller
  // outlives its entry through the shared pointer.
  std::erase_if(cache_, [](const auto& item) { return !item.second.used; });
  for (auto& [path, entry] : cache_) entry.used = false;
}

}  // namespace engine
