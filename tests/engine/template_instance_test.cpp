// Template instances and scenes: a template placed inside another, its ids seen as
// "<instance>/<id>", components added and fields set by those ids, several roots, and the faults.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/assets/field_table.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/temp_folder.h"

namespace {

using namespace engine;

std::vector<std::string> gEvents;

class Probe : public Component {
 public:
  std::string label;
  Ref<GameObject> target;

 protected:
  void Awake() override {
    gEvents.push_back(label + (target ? " -> " + target->name : std::string()));
  }
};

const FieldTable<Probe> kProbeFields = {{"label", &Probe::label}, {"target", &Probe::target}};

class TemplateInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gEvents.clear();
    world.Service<Assets>().SetRoot(folder.path());
    RegisterTable(templates.registry(), "Probe", kProbeFields);
    templates.registry().RegisterPlain<Probe>("Plain");
    // A part: its knob points at the part's own root; a hidden child.
    Write("part", R"({"format": 1, "root": {"name": "Part", "id": "part", "children": [
        {"name": "Knob", "id": "knob",
         "components": [{"type": "Probe", "label": "knob", "target": "#part"}]},
        {"name": "Hidden", "id": "hidden", "active": false}]}})");
  }
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(folder.path() / (path + ".json")) << text;
  }
  Probe* ProbeOn(GameObject* o) { return o ? o->GetComponent<Probe>() : nullptr; }

  test::TempFolder folder{"template_instances"};
  World world;
  Templates& templates = world.Service<Templates>();
};

TEST_F(TemplateInstanceTest, AScenePlacesItsRootsAndInstancesWithTheirIdsSeenThroughTheInstance) {
  Write("scene", R"({"format": 1, "roots": [
      {"name": "First", "id": "first",
       "components": [{"type": "Probe", "label": "first", "target": "#inst/knob"}]},
      {"template": "part", "id": "inst",
       "set": {"knob": [{"type": "Probe", "label": "set knob"}]},
       "add": {"hidden": [{"type": "Probe", "label": "added", "target": "#first"}]}},
      {"template": "part", "active": false}]})");
  Templates::Ids ids;
  GameObject* first = templates.Instantiate("scene", nullptr, &ids);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "First");
  GameObject* inst = ids.at("inst");
  ASSERT_EQ(ids.at("inst/part"), inst) << "the instance's root, by its own id too";
  GameObject* knob = ids.at("inst/knob");
  EXPECT_EQ(ProbeOn(first)->target.get(), knob);
  EXPECT_EQ(ProbeOn(knob)->target.get(), inst) << "the instance's references are its own";
  EXPECT_EQ(ProbeOn(knob)->label, "set knob");
  GameObject* hidden = ids.at("inst/hidden");
  ASSERT_NE(ProbeOn(hidden), nullptr);
  EXPECT_EQ(ProbeOn(hidden)->target.get(), first) << "added components refer to this file";
  EXPECT_EQ(ids.count("knob"), 0u) << "an instance without an id keeps its ids";

  // The roots wake in order once every reference is set; the third, inactive, does not.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"first -> Knob", "set knob -> Part"}));
  hidden->SetActive(true);
  EXPECT_EQ(gEvents.back(), "added -> First");
}

struct InstanceFault {
  const char* name;
  const char* scene;  // the roots
  const char* fault;
};

class TemplateInstanceFaultTest : public TemplateInstanceTest,
                                  public ::testing::WithParamInterface<InstanceFault> {};

TEST_P(TemplateInstanceFaultTest, FailsTheLoadAndLeavesNothing) {
  Write("self", R"({"format": 1, "root": {"name": "Self", "children": [{"template": "self"}]}})");
  Write("scene", std::string(R"({"format": 1, "roots": [)") + GetParam().scene + "]}");
  const size_t before = world.objectCount();
  ScopedLogCapture log;
  EXPECT_EQ(templates.Instantiate("scene"), nullptr);
  ASSERT_FALSE(log->lines().empty());
  const std::string line = log->lines().back().text;  // after the missing file's own line
  EXPECT_EQ(line.rfind("Template load failed: scene: ", 0), 0u) << line;
  EXPECT_NE(line.find(GetParam().fault), std::string::npos) << line;
  EXPECT_EQ(world.objectCount(), before);
  EXPECT_TRUE(gEvents.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TemplateInstanceFaultTest,
    ::testing::Values(InstanceFault{"MisnamedInnerId",
                                    R"({"template": "part", "id": "inst"},
                         {"name": "U", "components": [{"type": "Probe", "target": "#inst/knop"}]})",
                                    "unresolved reference \"#inst/knop\" in field \"target\""},
                      InstanceFault{"InnerIdWithoutTheInstance",
                                    R"({"template": "part", "id": "inst"},
                         {"name": "U", "components": [{"type": "Probe", "target": "#knob"}]})",
                                    "unresolved reference \"#knob\""},
                      InstanceFault{"SetNamesNoId",
                                    R"({"template": "part", "set": {"knop": [{"type": "Probe"}]}})",
                                    "\"set\" names no id \"knop\" of \"part\" at Part"},
                      InstanceFault{
                          "SetOfAComponentTheObjectLacks",
                          R"({"template": "part", "set": {"hidden": [{"type": "Probe"}]}})",
                          "the object has no such component to set (Probe at Part/Hidden)"},
                      InstanceFault{"SetOfATypeWithoutATable",
                                    R"({"template": "part", "set": {"knob": [{"type": "Plain"}]}})",
                                    "component type \"Plain\" has no fields that can be set"},
                      InstanceFault{"UnknownField", R"({"template": "part", "colour": 1})",
                                    "unknown field \"colour\" of a template instance at the root"},
                      InstanceFault{"MissingTemplate", R"({"template": "nowhere"})",
                                    "template \"nowhere\" does not load at the root"},
                      InstanceFault{"ContainsItself", R"({"template": "self"})",
                                    "template \"self\" contains itself at a child of Self"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
