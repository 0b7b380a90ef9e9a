/*
 * Turns a parsed template into a tree of world objects in two passes. BuildObject walks the JSON
 * depth first, making each object, its components and then its children, while loaders queue steps
 * through AfterBuild; RunSteps runs these once the ids are all known. A fault is kept in fault_,
 * which is checked between stages and makes Build destroy the tree. The ids, steps and fault are
 * never cleared, so a builder serves one Build call.
 */
#include "engine/assets/template_builder.h"

#include <exception>

#include "engine/assets/assets.h"

namespace engine {
namespace {

using nlohmann::json;

// [x, y] or [x, y, z] with z taken from `fallback` when left out.
bool ToVec3(const json& v, float fallbackZ, Vec3& out) {
  if (!v.is_array() || (v.size() != 2 && v.size() != 3)) return false;
  for (const auto& n : v)
    if (!n.is_number()) return false;
  // Scale passes a fallback of 1 and the other callers 0, so [2, 3] is (2, 3, 1) as a scale but
  // (2, 3, 0) as a position.
  out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : fallbackZ};
  return true;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

GameObject* TemplateBuilder::Build(const json& document, Transform* parent) {
  const json& rootSpec = document.at("root");
  GameObject* root = BuildObject(rootSpec, parent, "");
  // After a fault the tree may be incomplete and ids may be missing, so the steps, which rely on
  // both, are skipped.
  if (fault_.empty()) RunSteps();
  if (!fault_.empty()) {
    // Nothing was awoken yet, so removing the tree runs no component code.
    if (root) world_.DestroyImmediate(root);
    return nullptr;
  }
  // The root cannot be null here, as BuildObject returns null only after recording a fault.
  // ReadObjectFields has already checked that "active" is a boolean if present, so value() cannot
  // meet another type.
  root->SetActive(rootSpec.value("active", true));
  return root;
}

// Returns null only when no object was made. Once it exists, a fault still returns the object, so
// that Build holds the root it has to destroy; the recursive call therefore checks fault_ as well
// as the pointer.
GameObject* TemplateBuilder::BuildObject(const json& node, Transform* parent,
                                         const std::string& where) {
  if (!node.is_object()) {
    Fault("an object must be a JSON object at " +
          (where.empty() ? "the root" : "a child of " + where));
    return nullptr;
  }
  std::string name = "GameObject";
  if (auto it = node.find("name"); it != node.end()) {
    if (!it->is_string()) {
      Fault("\"name\" must be a string at " + (where.empty() ? "the root" : "a child of " + where));
      return nullptr;
    }
    name = it->get<std::string>();
  }
  GameObject* object = world_.CreateObject(name, parent);
  // The root is built inactive: nothing below it wakes before the references are resolved.
  if (where.empty()) object->SetActive(false);
  // A child "Ok" of a root "Panel" gives "Panel/Ok"; an object without a name appears as
  // "GameObject".
  std::string here = where.empty() ? name : where + "/" + name;
  if (!ReadObjectFields(node, *object, where.empty(), here)) return object;
  // Components are added before the children are built, so a loader cannot reach a child directly
  // and has to leave that to an AfterBuild step.
  if (auto it = node.find("components"); it != node.end() && !AddComponents(*it, *object, here))
    return object;
  if (auto it = node.find("children"); it != node.end()) {
    if (!it->is_array()) {
      Fault("\"children\" must be an array at " + here);
      return object;
    }
    for (const auto& child : *it)
      if (!BuildObject(child, &object->transform(), here) || !fault_.empty()) return object;
  }
  return object;
}

bool TemplateBuilder::ReadObjectFields(const json& node, GameObject& object, bool isRoot,
                                       const std::string& here) {
  for (const auto& [key, value] : node.items()) {
    // BuildObject reads these three itself; without this line they would be reported as unknown
    // fields below.
    if (key == "name" || key == "components" || key == "children") continue;
    if (key == "id") {
      if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        Fault("\"id\" must be a non-empty string at " + here);
        return false;
      }
      // Ids are unique across the whole template, not per branch. emplace keeps the first entry,
      // and its false result reveals the duplicate.
      if (!ids_.emplace(value.get<std::string>(), &object).second) {
        Fault("duplicate id " + Quoted(value.get<std::string>()) + " at " + here);
        return false;
      }
    } else if (key == "tag") {
      if (!value.is_string()) {
        Fault("\"tag\" must be a string at " + here);
        return false;
      }
      object.tag = value.get<std::string>();
    } else if (key == "layer") {
      if (!value.is_string()) {
        Fault("\"layer\" must be a layer name at " + here);
        return false;
      }
      object.layer = world_.LayerIndex(value.get<std::string>());
    } else if (key == "active") {
      if (!value.is_boolean()) {
        Fault("\"active\" must be true or false at " + here);
        return false;
      }
      // The root's own flag is applied once the tree is complete.
      if (!isRoot) object.SetActive(value.get<bool>());
    } else if (key == "transform") {
      if (!ReadTransform(value, object.transform(), here)) return false;
    } else {
      Fault("unknown field " + Quoted(key) + " at " + here);
      return false;
    }
  }
  return true;
}

bool TemplateBuilder::ReadTransform(const json& node, Transform& transform,
                                    const std::string& here) {
  if (!node.is_object()) {
    Fault("\"transform\" must be an object at " + here);
    return false;
  }
  for (const auto& [key, value] : node.items()) {
    Vec3 v;
    if (key == "position" && ToVec3(value, 0, v)) {
      transform.SetLocalPosition(v);
    } else if (key == "rotation" && (value.is_number() || ToVec3(value, 0, v))) {
      // A bare number is the angle about z: 90 gives (0, 0, 90).
      transform.SetLocalEulerAngles(value.is_number() ? Vec3{0, 0, value.get<float>()} : v);
    } else if (key == "scale" && (value.is_number() || ToVec3(value, 1, v))) {
      // A bare number scales all three axes: 2 gives (2, 2, 2). For a list, s is not used.
      float s = value.is_number() ? value.get<float>() : 0;
      transform.SetLocalScale(value.is_number() ? Vec3{s, s, s} : v);
    } else if (key == "position" || key == "rotation" || key == "scale") {
      // Reached when the key is known but its value failed the tests above, for example
      // "position": 5, since only rotation and scale accept a bare number.
      Fault("transform " + Quoted(key) + " must be [x, y] or [x, y, z]" +
            (key == "position" ? "" : " or a number") + " at " + here);
      return false;
    } else {
      Fault("unknown transform field " + Quoted(key) + " at " + here);
      return false;
    }
  }
  return true;
}

bool TemplateBuilder::AddComponents(const json& list, GameObject& object, const std::string& here) {
  if (!list.is_array()) {
    Fault("\"components\" must be an array at " + here);
    return false;
  }
  for (const auto& fields : list) {
    auto type = fields.is_object() ? fields.find("type") : fields.end();
    if (!fields.is_object() || type == fields.end() || !type->is_string()) {
      Fault("a component must be an object with a \"type\" at " + here);
      return false;
    }
    const std::string& name = type->get_ref<const std::string&>();
    const ComponentLoader* loader = registry_.Find(name);
    if (!loader) {
      Fault("unknown component type " + Quoted(name) + " at " + here);
      return false;
    }
    // Set before the loader runs: Fail appends it to the message, and AfterBuild copies it into
    // the step, so that a fault found much later still names this component.
    location_ = name + " at " + here;
    // A loader can fail by throwing, by calling Fail or by returning null. If it calls Fail and
    // then returns null, its own message stands, because the first fault is kept.
    Guard([&] {
      if (!(*loader)(object, fields, *this)) Fail("the loader made no component");
    });
    location_.clear();
    if (!fault_.empty()) return false;
  }
  return true;
}

void TemplateBuilder::RunSteps() {
  // A step may add further steps; they run in this same pass.
  for (size_t i = 0; i < steps_.size() && fault_.empty(); ++i) {
    // Restored for each step, so that Fail, and a further step queued from inside this one, name
    // the component that asked.
    location_ = steps_[i].location;
    auto run = steps_[i].run;  // a copy: the list may grow while it runs
    Guard(run);
  }
  location_.clear();
}

void TemplateBuilder::Guard(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    Fail(e.what());
  }
}

void TemplateBuilder::AfterBuild(std::function<void()> step) {
  steps_.push_back({std::move(step), location_});
}

GameObject* TemplateBuilder::FindObject(std::string_view id) const {
  if (!id.empty() && id.front() == '#') id.remove_prefix(1);
  auto it = ids_.find(id);
  return it == ids_.end() ? nullptr : it->second;
}

// For loaders and steps, which do not know where they are in the tree: the text ends in, say,
// "(Button at Panel/Ok)". The builder's own checks call Fault directly, with the place already in
// their text.
void TemplateBuilder::Fail(std::string message) {
  Fault(location_.empty() ? message : message + " (" + location_ + ")");
}

void TemplateBuilder::Fault(std::string text) {
  if (fault_.empty()) fault_ = std::move(text);
}

std::string TemplateBuilder::PictureFile(std::string_view resourcePath) const {
  return world_.Service<Assets>().PictureFile(resourcePath);
}

}  // namespace engine
