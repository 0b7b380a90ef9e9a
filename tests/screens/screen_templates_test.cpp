// The screens' templates: the first scene builds them without a fault, and the loaders of the
// screen components name what is wrong in a broken one.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "first_scene_fixture.h"
#include "game/game_components.h"
#include "support/case_name.h"
#include "support/temp_folder.h"

namespace screens_test {
namespace {

TEST_F(FirstSceneTest, TheFirstSceneBuildsFromItsTemplatesWithoutAnError) {
  engine::ScopedLogCapture log;
  Launch({.firstOpen = true, .consentChosen = false});
  for (const auto& line : log->lines())
    for (const char* fault : {"Template load failed", "First scene:", "List row template"})
      EXPECT_EQ(line.text.find(fault), std::string::npos) << line.text;
  for (const char* path : {"GameCanvas/GamePlay/HintButton", "GameCanvas/ListLevel/Container",
                           "GameCanvas/MainMenu/ConsentButton", "ConsentCanvas/ConsentPanel"})
    EXPECT_NE(Find(path), nullptr) << path;
}

struct FaultCase {
  const char* components;  // of a template's one object
  const char* fault;
};

class ScreenTemplateFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ScreenTemplateFaultTest, NamesTheFault) {
  test::TempFolder folder("screen_templates");
  engine::World world;
  auto& templates = world.Service<engine::Templates>();
  game::RegisterGameComponents(templates.registry());
  world.Service<engine::Assets>().SetRoot(folder.path());
  std::ofstream(folder.path() / "broken.json")
      << R"({"format": 1, "root": {"name": "Screen", "components": [)" << GetParam().components
      << "]}}";
  engine::ScopedLogCapture log;
  EXPECT_EQ(templates.Instantiate("broken", nullptr), nullptr);
  ASSERT_EQ(log->lines().size(), 1u);
  EXPECT_NE(log->lines()[0].text.find(GetParam().fault), std::string::npos) << log->lines()[0].text;
}

INSTANTIATE_TEST_SUITE_P(
    Loaders, ScreenTemplateFaultTest,
    ::testing::Values(
        FaultCase{R"({"type": "BaseButton", "onClick": "ConsentPanel.OnSave"})",
                  "a BaseButton needs a Button listed before it on its object"},
        FaultCase{R"({"type": "Button"}, {"type": "BaseButton", "onClick": "UIController.Play"})",
                  "unknown action \"UIController.Play\" in field \"onClick\""},
        FaultCase{R"({"type": "Button"}, {"type": "BaseButton", "onClick": "ConsentPanel.OnSave"})",
                  "action \"ConsentPanel.OnSave\" in field \"onClick\" finds nothing to run on"},
        FaultCase{R"({"type": "ListLevel", "rowCellViewTemplate": "Scenes/NoSuchRow"})",
                  "field \"rowCellViewTemplate\" names no template: \"Scenes/NoSuchRow\""},
        FaultCase{R"({"type": "LevelCellView", "spritePass": "ui/no_such_card"})",
                  "field \"spritePass\" names no picture: \"ui/no_such_card\""},
        FaultCase{R"({"type": "ConsentPanel", "switchOn": "ui/consent/none"})",
                  "field \"switchOn\" names no picture"},
        FaultCase{
            R"({"type": "Image", "color": [1, 0, 2]})",
            "field \"color\" must be a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in "
            "0..1"},
        FaultCase{R"({"type": "WinPopup", "tittleKeys": "win.title.1"})",
                  "field \"tittleKeys\" must be a list of keys"},
        FaultCase{R"({"type": "ListView", "paddingTop": -1})",
                  "field \"paddingTop\" must not be negative"}),
    [](const auto& info) { return test::CaseName(info.param.fault); });

}  // namespace
}  // namespace screens_test
