// The screens' templates: the first scene builds them without a fault, and the loaders of the
// screen components name what is wrong in a broken one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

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
  // The capture has to exist before Launch, because the faults searched for below are logged while
  // the scene is being built.
  engine::ScopedLogCapture log;
  Launch({.firstOpen = true, .consentChosen = false});
  // Other log lines are let through; a line fails the test only if it contains one of the three
  // fault texts.
  for (const auto& line : log->lines())
    for (const char* fault : {"Template load failed", "First scene:", "List row template"})
      EXPECT_EQ(line.text.find(fault), std::string::npos) << line.text;
  for (const char* path : {"GameCanvas/GamePlay/HintButton", "GameCanvas/ListLevel/Container",
                           "GameCanvas/MainMenu/ConsentButton", "ConsentCanvas/ConsentPanel"})
    EXPECT_NE(Find(path), nullptr) << path;
}

// Each id that the first scene and its game canvas name (every "#id", every id an instance's
// "set" names), misnamed one at a time: the first scene does not load, and the fault names it.
TEST(FirstSceneIdsTest, EveryMisnamedIdFailsTheLoad) {
  namespace fs = std::filesystem;
  // The temporary folder becomes the asset root: the real assets are reached through links, and
  // the misnamed variants are written beside them.
  test::TempFolder folder("first_scene_ids");
  const fs::path game = GAME_TEST_ASSET_DIR;
  // Only the top-level entries are linked, so a subfolder here is the real one. Variants must
  // therefore be written at the top of the folder under names no asset uses; writing through a
  // link would change the real assets.
  for (const auto& entry : fs::directory_iterator(game))
    fs::create_symlink(entry.path(), folder.path() / entry.path().filename());
  auto read = [&](const char* path) {
    std::ifstream in(game / (std::string(path) + ".json"));
    return nlohmann::json::parse(in);
  };
  engine::World world;
  auto& templates = world.Service<engine::Templates>();
  game::RegisterGameComponents(templates.registry());
  world.Service<engine::Assets>().SetRoot(folder.path());

  // Numbers the variants so that each load has a file name of its own, and serves as the count
  // checked at the end.
  int variants = 0;
  // Writes one broken variant and expects its load to fail with `fault`. A null `canvas` leaves
  // the scene pointing at the real game canvas.
  auto expectFailure = [&](const nlohmann::json& scene, const nlohmann::json* canvas,
                           const std::string& fault) {
    const std::string name = "Variant_" + std::to_string(++variants);
    std::string text = scene.dump();
    if (canvas) {
      std::ofstream(folder.path() / (name + "_canvas.json")) << canvas->dump();
      // Points the scene at the variant's canvas. The quotes are part of the search so that only
      // the whole string matches. The scene must contain it, since replace throws when find gives
      // npos.
      const std::string from = "\"Scenes/GameCanvas\"";
      text.replace(text.find(from), from.size(), "\"" + name + "_canvas\"");
    }
    // The temporary stream closes at the end of the statement, so the file is complete before
    // Instantiate reads it.
    std::ofstream(folder.path() / (name + ".json")) << text;
    // A fresh capture for each variant keeps an earlier variant's messages from being taken for
    // this one's.
    engine::ScopedLogCapture log;
    EXPECT_EQ(templates.Instantiate(name), nullptr) << fault;
    // A failed ASSERT leaves only this lambda, so the remaining variants are still tried.
    ASSERT_FALSE(log->lines().empty()) << fault;
    const std::string line = log->lines().back().text;
    // The message starts with the name of the scene that was asked for, even when the fault lies
    // in the canvas it includes.
    EXPECT_EQ(line.rfind("Template load failed: " + name + ": ", 0), 0u) << line;
    EXPECT_NE(line.find(fault), std::string::npos) << line;
  };
  // The misnamings of one file: `misnamed(copy, fault)` for each.
  using Misnamed = std::function<void(const nlohmann::json& copy, const std::string& fault)>;
  auto misnamings = [](const nlohmann::json& doc, const Misnamed& misnamed) {
    // Flattening turns the document into one map from JSON pointer to leaf value, so ids at any
    // depth are found by a plain loop, and unflatten restores the shape after one change.
    const nlohmann::json flat = doc.flatten();
    for (const auto& [pointer, value] : flat.items()) {
      if (!value.is_string() || value.get<std::string>().rfind('#', 0) != 0) continue;
      nlohmann::json copy = flat;
      copy[pointer] = value.get<std::string>() + "_misnamed";
      misnamed(copy.unflatten(),
               "unresolved reference \"" + value.get<std::string>() + "_misnamed\"");
    }
    std::set<std::string> keys;  // "/.../set/<id>" of every instance
    // Cuts each pointer after the id that follows "/set/": "/root/set/panel/text" gives
    // "/root/set/panel". The set keeps one entry for an id with several leaves, so it is misnamed
    // once.
    for (const auto& [pointer, value] : flat.items())
      if (auto at = pointer.find("/set/"); at != std::string::npos)
        keys.insert(pointer.substr(0, pointer.find('/', at + 5)));
    for (const std::string& key : keys) {
      nlohmann::json copy;
      // Renames the id in all of its leaves together. The slash added to the prefix keeps an id
      // "panel" from also matching "panel2".
      for (const auto& [pointer, value] : flat.items())
        copy[pointer.rfind(key + "/", 0) == 0 ? key + "_misnamed" + pointer.substr(key.size())
                                              : pointer] = value;
      misnamed(copy.unflatten(),
               "\"set\" names no id \"" + key.substr(key.rfind('/') + 1) + "_misnamed\"");
    }
  };
  const nlohmann::json scene = read("Scenes/FirstScene");
  const nlohmann::json canvas = read("Scenes/GameCanvas");
  misnamings(scene, [&](const nlohmann::json& copy, const std::string& fault) {
    expectFailure(copy, nullptr, fault);
  });
  // The counter is shared by both passes, so the canvas's own number is the difference from this
  // value.
  const int inTheScene = variants;
  misnamings(canvas, [&](const nlohmann::json& copy, const std::string& fault) {
    expectFailure(scene, &copy, fault);
  });
  // The lower bounds keep the test from passing when the search finds few ids or none.
  EXPECT_GE(inTheScene, 20) << "the controllers' parts are named by id";
  EXPECT_GE(variants - inTheScene, 4) << "the game canvas's screens are wired by id";
}

// One broken template and the text its error must contain. `components` is pasted into a JSON
// array, so it may hold several objects separated by commas, in the order they are loaded.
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
  // Nothing but broken.json is written to this root, so the pictures and templates that the cases
  // name cannot be found.
  world.Service<engine::Assets>().SetRoot(folder.path());
  std::ofstream(folder.path() / "broken.json")
      << R"({"format": 1, "root": {"name": "Screen", "components": [)" << GetParam().components
      << "]}}";
  engine::ScopedLogCapture log;
  EXPECT_EQ(templates.Instantiate("broken", nullptr), nullptr);
  // Exactly one line is expected: a fault is reported once and brings no further messages with it.
  ASSERT_EQ(log->lines().size(), 1u);
  EXPECT_NE(log->lines()[0].text.find(GetParam().fault), std::string::npos) << log->lines()[0].text;
}

// The fault text also makes the test's name, and gtest requires names to be unique within a suite,
// so no two cases may share a fault text. The first three cases differ by one step each: no Button
// before the BaseButton, then a Button but an unknown action, then a known action with no target
// on hand.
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
