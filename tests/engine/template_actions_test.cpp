// Named actions in templates: an event bound by name runs on the target its action finds from
// the object that fires it; an unknown name or a target that cannot be found is a fault.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/assets/template_actions.h"
#include "engine/assets/template_support.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/temp_folder.h"

using namespace engine;

namespace {

std::vector<std::string> gRuns;

// A screen whose buttons run its actions.
class Screen : public Component {
 public:
  std::string label;
  void Confirm() { gRuns.push_back(label + ".Confirm"); }
};

// A button-like source with one event bound by name.
class Clicker : public Component {
 public:
  Event<> onClick;
};

class TemplateActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gRuns.clear();
    world.Service<Assets>().SetRoot(folder.path());
    auto& registry = templates.registry();
    registry.Register("Screen", [](GameObject& o, const nlohmann::json& f, TemplateContext& ctx) {
      auto* s = o.AddComponent<Screen>();
      ReadField(f, "label", s->label, ctx);
      return s;
    });
    registry.Register("Clicker", [](GameObject& o, const nlohmann::json& f, TemplateContext& ctx) {
      auto* c = o.AddComponent<Clicker>();
      ReadAction(f, "onClick", o, c->onClick, ctx);
      return c;
    });
    registry.RegisterAction("Screen.Confirm", OnAncestor(&Screen::Confirm));
    registry.RegisterAction("Log", WhenFired([] { gRuns.push_back("Log"); }));
  }
  // A template of a screen holding a button under a box, the button's click bound to `action`.
  GameObject* Build(const std::string& action, bool withScreen = true) {
    std::string screen = withScreen ? R"({"type": "Screen", "label": "outer"})" : "";
    // A file of its own each time: the cache keeps what a path parsed to.
    std::string path = "screen" + std::to_string(built++);
    std::ofstream(folder.path() / (path + ".json")) << R"({"format": 1, "root": {"name": "Screen",
      "components": [)" << screen << R"(], "children": [{"name": "Box", "children": [
        {"name": "Button", "components": [{"type": "Clicker", "onClick": ")"
                                                    << action << R"("}]}]}]}})";
    return templates.Instantiate(path, nullptr);
  }
  static Clicker& ButtonOf(GameObject& root) {
    return *root.transform().GetChild(0)->GetChild(0)->gameObject().GetComponent<Clicker>();
  }

  test::TempFolder folder{"template_actions"};
  World world;
  Templates& templates = world.Service<Templates>();
  int built = 0;
};

TEST_F(TemplateActionsTest, AnActionRunsOnTheNearestTargetAboveTheSource) {
  GameObject* root = Build("Screen.Confirm");
  ASSERT_NE(root, nullptr);
  ButtonOf(*root).onClick.Invoke();
  ButtonOf(*root).onClick.Invoke();
  EXPECT_EQ(gRuns, (std::vector<std::string>{"outer.Confirm", "outer.Confirm"}));
}

TEST_F(TemplateActionsTest, AnActionWhoseTargetIsGoneDoesNothing) {
  GameObject* root = Build("Screen.Confirm");
  ASSERT_NE(root, nullptr);
  Clicker& button = ButtonOf(*root);
  world.Destroy(root->GetComponent<Screen>());
  world.Frame(1.0f / 60);
  button.onClick.Invoke();
  EXPECT_TRUE(gRuns.empty());
}

TEST_F(TemplateActionsTest, AnActionFiredWithoutATargetRuns) {
  GameObject* root = Build("Log", false);
  ASSERT_NE(root, nullptr);
  ButtonOf(*root).onClick.Invoke();
  EXPECT_EQ(gRuns, (std::vector<std::string>{"Log"}));
}

TEST_F(TemplateActionsTest, UnknownActionsAndMissingTargetsAreFaults) {
  struct Case {
    std::string action;
    bool withScreen;
    std::string fault;
  };
  for (const Case& c : {Case{"Screen.Cancel", true,
                             "unknown action \"Screen.Cancel\" in field "
                             "\"onClick\" (Clicker at Screen/Box/Button)"},
                        Case{"Screen.Confirm", false,
                             "action \"Screen.Confirm\" in field \"onClick\" finds nothing to run "
                             "on (Clicker at Screen/Box/Button)"}}) {
    size_t before = world.objectCount();
    ScopedLogCapture log;
    EXPECT_EQ(Build(c.action, c.withScreen), nullptr) << c.action;
    ASSERT_EQ(log->lines().size(), 1u);
    EXPECT_NE(log->lines()[0].text.find(c.fault), std::string::npos) << log->lines()[0].text;
    EXPECT_EQ(world.objectCount(), before);
  }
}

}  // namespace
