// The game in every language of its string catalogue: each catalogue has every key, with the
// same slots; the scene shows the chosen language's texts; and every text of every screen fits
// its box when measured with the real font.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "backends/sdl/sdl_system.h"
#include "backends/sdl/software/software_render_device.h"
#include "engine/text/strings.h"
#include "engine/ui/text.h"
#include "engine/ui/text_fit.h"
#include "first_scene_fixture.h"
#include "game/consent/consent_panel.h"
#include "game/crosspromo/tq_crossinstall.h"
#include "support/temp_folder.h"

namespace screens_test {
namespace {

namespace fs = std::filesystem;
using engine::Strings;

const fs::path kStrings = fs::path(GAME_TEST_ASSET_DIR) / "strings";
// Compared whole with what Strings::Available returns, so the order counts as well as the names: a
// catalogue added to the folder needs its entry here, at its place in that order.
const std::vector<std::string> kLanguages = {"de", "en", "es", "fr",    "id",
                                             "it", "nl", "pl", "pt-BR", "tr"};

// A file that cannot be opened leaves the stream empty, and parse then throws, which fails the
// calling test.
nlohmann::json Catalogue(const std::string& language) {
  std::ifstream in(kStrings / (language + ".json"));
  return nlohmann::json::parse(in);
}

// The distinct placeholders of a text, braces included. As a set it ignores order and repeats, so
// a translation may turn "{0} of {1}" into "{1}: {0}" and still compare equal.
std::set<std::string> Slots(const std::string& text) {
  std::set<std::string> slots;
  static const std::regex slot(R"(\{\d+\})");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), slot); it != std::sregex_iterator();
       ++it)
    slots.insert(it->str());
  return slots;
}

TEST(StringCatalogue, EveryLanguageHasEveryKeyWithItsSlotsAndNothingElse) {
  EXPECT_EQ(Strings::Available(kStrings), kLanguages);
  const nlohmann::json english = Catalogue("en");
  for (const std::string& language : kLanguages) {
    SCOPED_TRACE(language);
    const nlohmann::json texts = Catalogue(language);
    // English is also held against itself, which checks that its own texts are strings and not
    // empty. The assertions come first because reading an absent or non-string value as a string
    // would throw.
    for (const auto& [key, text] : english.items()) {
      ASSERT_TRUE(texts.contains(key)) << key;
      ASSERT_TRUE(texts[key].is_string()) << key;
      EXPECT_FALSE(texts[key].get<std::string>().empty()) << key;
      EXPECT_EQ(Slots(texts[key]), Slots(text)) << key;
    }
    // The way back: with the loop above, this makes the two key sets equal, so a key left over in
    // a translation fails too.
    for (const auto& [key, text] : texts.items()) EXPECT_TRUE(english.contains(key)) << key;
  }
}

TEST(StringCatalogue, ThePreferredLanguagesPickTheCatalogueWithEnglishAsFallback) {
  // The first preference that has a catalogue wins: "ja" has none, so {"ja", "fr-CA"} goes on to
  // "fr", while {"en-US", "de"} stops at "en". Region, case and underscore do not have to match:
  // "pt-PT" and "pt_BR" both end at "pt-BR".
  struct Case {
    std::vector<std::string> preferred;
    std::string picked;
  } cases[] = {
      {{"de"}, "de"},          {{"de-AT"}, "de"},       {{"pt_BR"}, "pt-BR"}, {{"pt-PT"}, "pt-BR"},
      {{"PT-br"}, "pt-BR"},    {{"ja", "fr-CA"}, "fr"}, {{"ja"}, "en"},       {{}, "en"},
      {{"en-US", "de"}, "en"}, {{"", "tr-TR"}, "tr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.preferred));
    EXPECT_EQ(Strings::Pick(kStrings, c.preferred), c.picked);
  }
}

TEST(StringCatalogue, AMissingKeyFallsBackToEnglishThenToTheKeyWithOneErrorLine) {
  const test::TempFolder temp("strings_test");
  const fs::path& dir = temp.path();
  // Each temporary stream is closed at the end of its statement, so both files are complete on
  // disk before Load reads them.
  std::ofstream(dir / "en.json") << R"({"a": "A {0} of {1}", "b": "B"})";
  std::ofstream(dir / "de.json") << R"({"a": "{1}: A {0}", "c": 3})";
  engine::ScopedLogCapture log;
  Strings::Load(dir, {"de-DE"});
  EXPECT_EQ(Strings::language(), "de");
  // The arguments go by slot number, not by position in the text: {1} takes "y" and {0} takes "x",
  // although {1} comes first in the German text.
  EXPECT_EQ(Strings::Format("a", {"x", "y"}), "y: A x");
  EXPECT_EQ(Strings::Get("b"), "B") << "English beneath";
  EXPECT_EQ(Strings::Get("missing"), "missing");
  // Asked a second time on purpose: the count below shows that a missing key is logged once, not
  // on every lookup.
  EXPECT_EQ(Strings::Get("missing"), "missing");
  EXPECT_EQ(log->Count("Strings: no text for missing"), 1u);
  EXPECT_TRUE(log->Contains("\"c\" is not a text"));
  // The loaded texts are static state of Strings, so the real English ones are put back for
  // whatever test runs next.
  Strings::Load(kStrings, {"en"});
}

// A folder or a FIFO in place of a catalogue: a log line and the keys shown, never an abort or a
// wait; such a language is not offered.
TEST(StringCatalogue, ACatalogueThatIsNoFileIsLoggedAndPassedOver) {
  const test::TempFolder temp("strings_test");
  const fs::path& dir = temp.path();
  fs::create_directory(dir / "en.json");
  // Opening a FIFO for reading blocks until something opens it for writing. Nothing does here, so
  // a loader that opened it without looking at its type would hang the test.
  ASSERT_EQ(::mkfifo((dir / "de.json").c_str(), 0644), 0);
  engine::ScopedLogCapture log;
  EXPECT_EQ(Strings::Available(dir), std::vector<std::string>{});
  Strings::Load(dir, {"de"});
  // "de" is not among the available languages, so the choice falls to English, whose catalogue is
  // a folder and gives no texts either; that leaves the key itself as the answer below.
  EXPECT_EQ(Strings::language(), "en");
  EXPECT_TRUE(log->Contains("Strings: no catalogue " + (dir / "en.json").string() +
                            ": is not a regular file"));
  EXPECT_EQ(Strings::Get("a"), "a");
  Strings::Load(kStrings, {"en"});
}

class LanguageSceneTest : public FirstSceneTest {};

TEST_F(LanguageSceneTest, AGermanRunShowsItsTexts) {
  Launch({.biggest = 7, .consentChosen = false, .language = "de"});
  EXPECT_EQ(Strings::language(), "de");
  // Returns a copy, so a result outlives the scene it came from. The path has to name an existing
  // object that carries a Text.
  auto text = [&](std::string_view path) { return Find(path)->GetComponent<engine::Text>()->text; };
  EXPECT_EQ(text("GameCanvas/MainMenu/PlayButton/Label"), "SPIELEN");
  EXPECT_EQ(text("ConsentCanvas/ConsentPanel/Container/Box/Title"), "Deine Privatsphäre");
  EXPECT_EQ(text("ConsentCanvas/ConsentPanel/Container/Box/AcceptButton/Label"),
            "Alle akzeptieren");
  // The consent panel lies over the menu, so it is answered and given 18 frames to go before the
  // play button is tapped.
  Tap(*Find("ConsentCanvas/ConsentPanel/Container/Box/RefuseButton"));
  Seconds(0.3f);
  Tap(*Find("GameCanvas/MainMenu/PlayButton"));
  Seconds(1.2f);
  EXPECT_EQ(ui().gamePlay->levelName->text, "LEVEL 7");
  ui().listLevel->OnOpen(false, false);
  EXPECT_EQ(text("GameCanvas/ListLevel/Container/Title"), "LEVEL");
  // A second launch in the same test shows that the language follows each launch and does not
  // stick from the German run.
  Launch({.language = "fr"});
  EXPECT_EQ(text("GameCanvas/MainMenu/PlayButton/Label"), "JOUER");
}

// Every text of the scene, on every screen, measured with the real font at the size drawn, also
// those shown only later.
TEST_F(LanguageSceneTest, EveryTextFitsItsBoxInEveryLanguage) {
  // Declared before the device so that it is destroyed after it. This device only measures; the
  // scene itself still runs on the fixture's recording device.
  backends::sdl::SdlSystem sdl(backends::sdl::VideoMode::Offscreen);
  ASSERT_TRUE(sdl.ok());
  auto device = backends::sdl::SoftwareRenderDevice::CreateOffscreen(720, 1280);
  ASSERT_TRUE(device);
  for (const std::string& language : kLanguages) {
    SCOPED_TRACE(language);
    Launch({.consentChosen = false, .language = language});
    // Texts the game sets later are given theirs here: the promotion's plate offline, on a tap.
    engine::Text* plate = game::TQcrossinstall::instance->txtShowName.get();
    ASSERT_TRUE(plate);
    plate->text = engine::Tr("crossads.offline");
    int measured = 0;
    // The argument true takes in inactive objects, which brings in the texts of closed screens and
    // dialogs without opening them.
    for (engine::Text* text : world().FindObjectsOfType<engine::Text>(true)) {
      if (text->text.empty()) continue;
      auto& rect = engine::RectTransform::Of(text->gameObject());
      const engine::Vec2 box{rect.rect().width, rect.rect().height};  // a pixel is a unit here
      // 0 stands for no wrapping: such a text stays on one line, and below only its width is held
      // to the box.
      const int wrap = text->wrap ? static_cast<int>(box.x) : 0;
      const platform::Texture drawn =
          engine::RenderFittedText(*device, *text, text->fontSize, wrap, box.x, box.y);
      ASSERT_TRUE(drawn) << text->text;
      const platform::TextureSize size = device->SizeOf(drawn);
      EXPECT_LE(size.width, box.x) << "\"" << text->text << "\" in " << text->gameObject().name;
      if (text->wrap) {
        EXPECT_LE(size.height, box.y) << "\"" << text->text << "\" in " << text->gameObject().name;
      }
      ++measured;
    }
    // Keeps the test from passing on nothing: if the search found no texts, the loop would check
    // nothing and still succeed.
    EXPECT_GT(measured, 20);
  }
}

// The line that says what a level lacks is set while playing: every level's sentence, in every
// language, fits the line's box.
TEST_F(LanguageSceneTest, EveryLevelsMissingTextFitsItsLineInEveryLanguage) {
  backends::sdl::SdlSystem sdl(backends::sdl::VideoMode::Offscreen);
  ASSERT_TRUE(sdl.ok());
  auto device = backends::sdl::SoftwareRenderDevice::CreateOffscreen(720, 1280);
  ASSERT_TRUE(device);
  std::vector<std::string> keys;
  for (int level = 1; level <= 140; ++level) {
    std::ifstream in(fs::path(GAME_TEST_ASSET_DIR) / "Levels" /
                     ("Level_" + std::to_string(level) + ".json"));
    // This is a catalogue key, not the sentence, so the files are read once for all languages. The
    // component is taken by index, so it has to stay second in each level file.
    keys.push_back(nlohmann::json::parse(in)["root"]["components"][1]["missingText"]);
  }
  for (const std::string& language : kLanguages) {
    SCOPED_TRACE(language);
    Launch({.language = language});
    // Fetched again for each language, because Launch destroys the previous world and the text
    // with it.
    engine::Text& line = *ui().gamePlay->missingText;
    auto& rect = engine::RectTransform::Of(line.gameObject());
    const engine::Vec2 box{rect.rect().width, rect.rect().height};
    for (const std::string& key : keys) {
      // Sets the line at once, so no frame has to run between two sentences. Each is measured
      // wrapped to the box, hence both width and height are checked.
      ui().gamePlay->ShowMissingText(key);
      ASSERT_FALSE(line.text.empty());
      const platform::Texture drawn = engine::RenderFittedText(
          *device, line, line.fontSize, static_cast<int>(box.x), box.x, box.y);
      ASSERT_TRUE(drawn) << line.text;
      const platform::TextureSize size = device->SizeOf(drawn);
      EXPECT_LE(size.width, box.x) << line.text;
      EXPECT_LE(size.height, box.y) << line.text;
    }
  }
}

}  // namespace
}  // namespace screens_test
