/*
 * Turns a template's JSON into trees of game objects with their components, or into nothing when a
 * fault is found. Build walks the document through BuildObject, which hands nested templates to
 * BuildInstance and component lists to AddComponents. Loaders receive the builder as their
 * TemplateContext and queue reference lookups with AfterBuild; RunSteps runs those once the trees
 * stand, and only then are the roots given their active flags. The first fault is kept in fault_,
 * which the stages check to stop early, while scope_ and location_ hold the id prefix and the
 * component being worked on.
 */
#include "engine/assets/template_builder.h"

#include <algorithm>
#include <exception>

#include "engine/assets/assets.h"
#include "engine/assets/templates.h"

namespace engine {
namespace {

using nlohmann::json;

// [x, y] or [x, y, z] with z taken from `fallback` when left out.
bool ToVec3(const json& v, float fallbackZ, Vec3& out) {
  // On false `out` is left untouched, so a caller may go on to test the value another way.
  if (!v.is_array() || (v.size() != 2 && v.size() != 3)) return false;
  for (const auto& n : v)
    if (!n.is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : fallbackZ};
  return true;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

// Clears none of ids_, steps_, rootFlags_ or fault_ first, so a builder serves one document.
std::vector<GameObject*> TemplateBuilder::Build(const json& document, Transform* parent) {
  // The document's own path counts as being expanded, so a template that names itself is caught at
  // the first nesting.
  expanding_.push_back(path_);
  std::vector<GameObject*> roots;
  auto build = [&](const json& spec) {
    // A root that met a fault partway is still returned and listed here, so that it can be
    // destroyed below.
    if (GameObject* root = BuildObject(spec, parent, "")) roots.push_back(root);
    return fault_.empty();
  };
  if (auto list = document.find("roots"); list != document.end()) {
    for (const json& spec : *list)
      if (!build(spec)) break;
  } else {
    build(document.at("root"));
  }
  if (fault_.empty()) RunSteps();
  if (!fault_.empty()) {
    // Nothing was awoken yet, so removing the trees runs no component code.
    for (GameObject* root : roots) world_.DestroyImmediate(root);
    return {};
  }
  // Comes after the steps because activating a root may wake components, which expect their
  // references to be set.
  for (const auto& [root, active] : rootFlags_) root->SetActive(active);
  return roots;
}

// Returns nullptr when no object was made, and the partly built object when a fault came later;
// callers must therefore check fault_ as well as the result. An empty `where` marks a root,
// otherwise it is the parent's path of names, such as "Panel/Buttons".
GameObject* TemplateBuilder::BuildObject(const json& node, Transform* parent,
                                         const std::string& where) {
  if (!node.is_object()) {
    Fault("an object must be a JSON object at " +
          (where.empty() ? "the root" : "a child of " + where));
    return nullptr;
  }
  // Passing `where` on unchanged lets the instance's root take the place of this node, as a root
  // or as a child.
  if (node.contains("template")) return BuildInstance(node, parent, where);
  std::string name = "GameObject";
  if (auto it = node.find("name"); it != node.end()) {
    if (!it->is_string()) {
      Fault("\"name\" must be a string at " + (where.empty() ? "the root" : "a child of " + where));
      return nullptr;
    }
    name = it->get<std::string>();
  }
  GameObject* object = world_.CreateObject(name, parent);
  // A root is built inactive: nothing below it wakes before the references are resolved. Its
  // own flag is applied once every tree is complete.
  if (where.empty()) {
    object->SetActive(false);
    rootFlags_.emplace_back(object, true);
  }
  std::string here = where.empty() ? name : where + "/" + name;
  if (!ReadObjectFields(node, *object, where.empty(), here)) return object;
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

// Builds another template's root in place of the node, then applies the node's own "id", "active",
// "add" and "set" to it. The template's ids get a prefix of their own, so two instances of one
// template do not collide.
GameObject* TemplateBuilder::BuildInstance(const json& node, Transform* parent,
                                           const std::string& where) {
  const std::string at = where.empty() ? "the root" : "a child of " + where;
  // Fields of plain objects, such as "name" or "transform", are faults beside "template".
  for (const auto& [key, value] : node.items()) {
    if (key != "template" && key != "id" && key != "active" && key != "add" && key != "set") {
      Fault("unknown field " + Quoted(key) + " of a template instance at " + at);
      return nullptr;
    }
  }
  const json& pathValue = node.at("template");
  std::string id;
  if (auto it = node.find("id"); it != node.end()) {
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
      Fault("\"id\" must be a non-empty string at " + at);
      return nullptr;
    }
    id = it->get<std::string>();
  }
  if (!pathValue.is_string()) {
    Fault("\"template\" must be a resource path at " + at);
    return nullptr;
  }
  const std::string path = pathValue.get<std::string>();
  // expanding_ holds only the chain of templates now open: A within B within A is a fault, but two
  // copies of A side by side are fine, since each path is popped when its tree is done.
  if (std::find(expanding_.begin(), expanding_.end(), path) != expanding_.end()) {
    Fault("template " + Quoted(path) + " contains itself at " + at);
    return nullptr;
  }
  auto document = world_.Service<Templates>().Load(path);
  if (!document || !document->contains("root")) {
    Fault("template " + Quoted(path) + (document ? " has several roots" : " does not load") +
          " at " + at);
    return nullptr;
  }

  // Its ids are seen from here as "<id>/<its id>"; those of an instance without an id only by
  // the instance itself.
  const std::string outer = scope_;
  // With outer scope "menu/" and id "ok" the prefix is "menu/ok/", so the template's "icon" is
  // stored as "menu/ok/icon". Without an id a numbered part such as "~3" keeps the prefix unique.
  const std::string inner =
      outer + (id.empty() ? "~" + std::to_string(instanceCount_++) : id) + "/";
  scope_ = inner;
  expanding_.push_back(path);
  GameObject* root = BuildObject(document->at("root"), parent, where);
  expanding_.pop_back();
  // Restored before "add" and "set" are handled, so that the steps their loaders queue look up ids
  // from the outer file.
  scope_ = outer;
  if (!root || !fault_.empty()) return root;
  const std::string here = where.empty() ? root->name : where + "/" + root->name;
  // The instance's id belongs to the outer scope and names its root, beside any id the template
  // gives that same object.
  if (!id.empty() && !ids_.emplace(outer + id, root).second) {
    Fault("duplicate id " + Quoted(id) + " at " + here);
    return root;
  }
  if (auto it = node.find("active"); it != node.end()) {
    if (!it->is_boolean()) {
      Fault("\"active\" must be true or false at " + here);
      return root;
    }
    // Overrides the flag from the template. A root must stay inactive until Build finishes, so
    // only its stored flag changes.
    if (where.empty())
      rootFlags_.back().second = it->get<bool>();
    else
      root->SetActive(it->get<bool>());
  }
  // "add": components for objects of the instance, "set": fields of components they have; both
  // by the instance's ids, their references in this file.
  for (const char* key : {"add", "set"}) {
    auto it = node.find(key);
    if (it == node.end()) continue;
    if (!it->is_object()) {
      Fault(Quoted(key) + " must map ids of the instance to components at " + here);
      return root;
    }
    for (const auto& [part, list] : it->items()) {
      // The prefix is known here even for an instance without an id. Nested ids work too, as in
      // "ok/icon", but a leading '#' is not dropped as it is in FindObject.
      auto target = ids_.find(inner + part);
      if (target == ids_.end()) {
        Fault(Quoted(key) + " names no id " + Quoted(part) + " of " + Quoted(path) + " at " + here);
        return root;
      }
      if (!AddComponents(list, *target->second, here + "/" + target->second->name,
                         std::string_view(key) == "set"))
        return root;
    }
  }
  return root;
}

bool TemplateBuilder::ReadObjectFields(const json& node, GameObject& object, bool isRoot,
                                       const std::string& here) {
  for (const auto& [key, value] : node.items()) {
    if (key == "name" || key == "components" || key == "children") continue;
    if (key == "id") {
      if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        Fault("\"id\" must be a non-empty string at " + here);
        return false;
      }
      if (!ids_.emplace(scope_ + value.get<std::string>(), &object).second) {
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
      if (isRoot)
        rootFlags_.back().second = value.get<bool>();
      else
        object.SetActive(value.get<bool>());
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
    // A known key with a bad value fails its test here and falls to the shared fault below. A
    // short position [1, 2] gets z 0, while a short scale [2, 3] gets z 1 to keep the depth
    // unscaled.
    if (key == "position" && ToVec3(value, 0, v)) {
      transform.SetLocalPosition(v);
    } else if (key == "rotation" && (value.is_number() || ToVec3(value, 0, v))) {
      // A single number turns about z: 90 becomes (0, 0, 90).
      transform.SetLocalEulerAngles(value.is_number() ? Vec3{0, 0, value.get<float>()} : v);
    } else if (key == "scale" && (value.is_number() || ToVec3(value, 1, v))) {
      float s = value.is_number() ? value.get<float>() : 0;
      transform.SetLocalScale(value.is_number() ? Vec3{s, s, s} : v);
    } else if (key == "position" || key == "rotation" || key == "scale") {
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

// With `existing` set, the entries go to the types' setters, which fill a component the object
// already has, instead of the loaders that make one.
bool TemplateBuilder::AddComponents(const json& list, GameObject& object, const std::string& here,
                                    bool existing) {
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
    const ComponentLoader* loader = existing ? registry_.FindSetter(name) : registry_.Find(name);
    if (!loader) {
      Fault((existing && registry_.Find(name)
                 ? "component type " + Quoted(name) + " has no fields that can be set"
                 : "unknown component type " + Quoted(name)) +
            " at " + here);
      return false;
    }
    location_ = name + " at " + here;
    // A loader may call Fail and still return a component, so fault_ is checked afterwards. One
    // that fails and returns nullptr reaches the Fail here too, which changes nothing because the
    // first fault stands.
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
    // Steps run long after their loaders returned, so the location and scope saved with each are
    // put back for its messages and id lookups. A step queued by a running step inherits both.
    location_ = steps_[i].location;
    scope_ = steps_[i].scope;
    auto run = steps_[i].run;  // a copy: the list may grow while it runs
    Guard(run);
  }
  location_.clear();
  scope_.clear();
}

// Turns a standard exception, such as a JSON type error in a loader, into a fault that names the
// current component.
void TemplateBuilder::Guard(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    Fail(e.what());
  }
}

void TemplateBuilder::AfterBuild(std::function<void()> step) {
  steps_.push_back({std::move(step), location_, scope_});
}

// Resolves against the current scope: in "menu/ok/", both "#icon" and "icon" find "menu/ok/icon".
// Ids of an enclosing template are not searched.
GameObject* TemplateBuilder::FindObject(std::string_view id) const {
  if (!id.empty() && id.front() == '#') id.remove_prefix(1);
  auto it = ids_.find(scope_ + std::string(id));
  return it == ids_.end() ? nullptr : it->second;
}

// Adds the component being worked on, giving for example "must be positive (Tutorial at
// Panel/Hand)".
void TemplateBuilder::Fail(std::string message) {
  Fault(location_.empty() ? message : message + " (" + location_ + ")");
}

// Later faults are dropped, since they often follow from the first.
void TemplateBuilder::Fault(std::string text) {
  if (fault_.empty()) fault_ = std::move(text);
}

std::string TemplateBuilder::PictureFile(std::string_view resourcePath) const {
  return world_.Service<Assets>().PictureFile(resourcePath);
}

}  // namespace engine
