// The rules every generated level must keep so the game can load it and the player can win it,
// and the files written for it. Every level is generated once for the whole program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "geometry.h"
#include "level.h"
#include "output.h"
#include "win_model.h"

namespace levelgen {
namespace {

using Json = nlohmann::json;

// ---- the generated levels ---------------------------------------------------------------------

// The levels and their files, generated once for the whole program: generating is the slow part.
struct Generation {
  std::vector<Level> levels = BuildLevels();
  std::map<std::string, std::string> files;
  Generation() {
    for (auto& [path, text] : FilesOf(levels)) files[path] = text;
  }
};
Generation& Generated() {
  static Generation generation;
  return generation;
}

class Levels : public ::testing::Test {
 protected:
  const std::vector<Level>& levels_ = Generated().levels;
};

TEST_F(Levels, ThereAre140FromManyMotifsNoPartTwice) {
  ASSERT_EQ(levels_.size(), static_cast<size_t>(kLevelCount));
  std::set<std::pair<std::string, int>> parts;
  std::set<std::string> motifs;
  for (size_t i = 0; i < levels_.size(); ++i) {
    const LevelPlan& s = levels_[i].plan;
    EXPECT_EQ(s.number, static_cast<int>(i) + 1);
    EXPECT_TRUE(parts.insert({s.motif->name, s.part}).second)
        << s.motif->name << " part " << s.part;
    // A part whose absence would not read is never the missing one.
    EXPECT_TRUE(s.motif->parts[s.part].canBeMissing) << s.motif->name << " part " << s.part;
    motifs.insert(s.motif->name);
    for (size_t j = i >= 5 ? i - 5 : 0; j < i; ++j) {
      EXPECT_NE(levels_[j].plan.motif, s.motif) << "levels " << j + 1 << " and " << i + 1;
    }
  }
  EXPECT_GE(motifs.size(), 40u);
}

TEST_F(Levels, EveryKindOfStrokeIsThere) {
  std::map<std::string, int> kinds;
  for (const Level& l : levels_) ++kinds[KindName(l.plan.motif->parts[l.plan.part].kind)];
  for (const char* k : {"line", "curve", "arc", "loop", "zigzag"}) EXPECT_GE(kinds[k], 10) << k;
}

TEST_F(Levels, DifficultyRises) {
  EXPECT_EQ(levels_.front().difficulty.bandWidth, 110);
  EXPECT_EQ(levels_.back().difficulty.bandWidth, 50);
  double early = 0, late = 0;
  int earlyCheckpoints = 0, lateCheckpoints = 0;
  for (int i = 0; i < 20; ++i) {
    early += levels_[i].length, late += levels_[kLevelCount - 1 - i].length;
    earlyCheckpoints += levels_[i].difficulty.checkpoints;
    lateCheckpoints += levels_[kLevelCount - 1 - i].difficulty.checkpoints;
  }
  EXPECT_GT(late, 3 * early);
  EXPECT_GT(lateCheckpoints, 2 * earlyCheckpoints);
  for (size_t i = 1; i < levels_.size(); ++i) {
    EXPECT_LE(levels_[i].difficulty.bandWidth, levels_[i - 1].difficulty.bandWidth);
  }
  EXPECT_EQ(levels_[0].difficulty.checkpoints, 1);
  EXPECT_EQ(levels_[1].difficulty.checkpoints, 1);
  EXPECT_LT(levels_[0].length, 250);
  EXPECT_LT(levels_[1].length, 250);
}

// A stroke drawn a little off its line, or shifted whole as a finger misses, still wins on every
// level: no level is much tighter than its neighbours, and the least tolerance narrows evenly from
// 25 px to 18 px. The file records both measures.
TEST_F(Levels, EveryLevelForgivesAStrokeDrawnALittleOffItsLineOrShifted) {
  for (const Level& l : levels_) {
    SCOPED_TRACE("level " + std::to_string(l.plan.number));
    const double tolerance = SidewaysTolerance(l.shape, l.solution);
    EXPECT_EQ(tolerance, l.tolerance);
    EXPECT_GE(tolerance, MinSidewaysTolerance(l.plan.number));
    // Well off the line loses: the tolerance never exceeds the band.
    EXPECT_LT(tolerance, l.shape.bandWidth / 2);
    const double shift = ShiftTolerance(l.shape, l.solution);
    EXPECT_EQ(shift, l.shiftTolerance);
    EXPECT_GE(shift, MinSidewaysTolerance(l.plan.number));
    const Json meta = Json::parse(l.templateJson).at("meta");
    EXPECT_EQ(meta.at("tolerance"), tolerance);
    EXPECT_EQ(meta.at("shiftTolerance"), shift);
  }
  EXPECT_DOUBLE_EQ(MinSidewaysTolerance(1), 25);
  EXPECT_DOUBLE_EQ(MinSidewaysTolerance(kLevelCount), 18);
}

TEST_F(Levels, TheSolutionWinsAndCarelessStrokesLose) {
  for (const Level& l : levels_) {
    SCOPED_TRACE("level " + std::to_string(l.plan.number));
    StrokeResult r = Judge(l.shape, CaptureStroke(l.solution));
    EXPECT_TRUE(r.wins);
    EXPECT_EQ(r.inside, r.samples);
    // The finger capture keeps every sample of the solution: it is spaced for it.
    EXPECT_EQ(CaptureStroke(l.solution).size(), l.solution.size());
    ASSERT_FALSE(l.careless.empty());
    EXPECT_EQ(l.careless.front().name, "stops halfway");
    if (!l.closed && l.difficulty.checkpoints > 1) {
      ASSERT_GE(l.careless.size(), 2u);
      EXPECT_EQ(l.careless[1].name, "starts halfway");
    }
    for (const CarelessStroke& s : l.careless)
      EXPECT_FALSE(Judge(l.shape, CaptureStroke(s.stroke)).wins) << s.name;
  }
}

TEST_F(Levels, CheckpointsAndMarkersLieOnTheStrokeInsideTheBand) {
  for (const Level& l : levels_) {
    SCOPED_TRACE("level " + std::to_string(l.plan.number));
    EXPECT_GE(l.difficulty.checkpoints, 1);
    EXPECT_LE(l.difficulty.checkpoints, 6);
    EXPECT_EQ(l.shape.checkpoints.size(), static_cast<size_t>(l.difficulty.checkpoints));
    for (const Circle& cp : l.shape.checkpoints) {
      EXPECT_LT(DistanceToPolyline(cp.centre, l.solution), 4.5);  // chords cut corners
      EXPECT_LE(cp.radius, l.shape.bandWidth / 2);
      // The whole circle lies on the band: it adds nothing to where a sample counts as inside.
      EXPECT_LE(DistanceToPolyline(cp.centre, l.shape.band) + cp.radius, l.shape.bandWidth / 2);
    }
    EXPECT_GE(l.hintDots.size(), 3u);
    EXPECT_LE(l.hintDots.size(), 6u);
    for (Vec d : l.hintDots) {
      EXPECT_LT(DistanceToPolyline(d, l.solution), 4.5);
      EXPECT_LT(DistanceToPolyline(d, l.shape.band),
                6);  // markers' circles are 6 px inside the band's edge
    }
    EXPECT_GE(l.tutorialTime, 2);
    EXPECT_LE(l.tutorialTime, 5);
    if (!l.closed) {  // an open stroke begins at the first marker and ends at the last
      EXPECT_LT((l.hintDots.front() - l.solution.front()).Length(), 1.0);
      EXPECT_LT((l.hintDots.back() - l.solution.back()).Length(), 1.0);
    }
    for (Vec p : l.solution) {  // inside the picture: clear of the title and the buttons
      EXPECT_LE(std::abs(p.x), 320);
      EXPECT_LE(p.y, 410);
      EXPECT_GE(p.y, -290);
    }
  }
}

// Each level names the sentence that says what it lacks, and every language of the string
// catalogue has that sentence, its own for each level.
TEST_F(Levels, EveryLevelSaysWhatIsMissingInEveryLanguage) {
  std::map<std::string, Json> catalogues;
  for (const auto& file : std::filesystem::directory_iterator(LEVELGEN_STRINGS_DIR)) {
    if (file.path().extension() != ".json") continue;
    std::ifstream in(file.path());
    catalogues[file.path().stem().string()] = Json::parse(in);
  }
  ASSERT_TRUE(catalogues.count("en"));
  std::map<std::string, std::set<std::string>> sentences;  // by language
  for (const Level& l : levels_) {
    SCOPED_TRACE("level " + std::to_string(l.plan.number));
    const std::string key = MissingTextKey(*l.plan.motif, l.plan.part);
    const Json level = Json::parse(l.templateJson).at("root").at("components").at(1);
    ASSERT_EQ(level.at("type"), "Level");
    EXPECT_EQ(level.at("missingText"), key);
    for (const auto& [language, texts] : catalogues) {
      ASSERT_TRUE(texts.contains(key) && texts[key].is_string()) << language << ": " << key;
      const std::string text = texts[key];
      EXPECT_FALSE(text.empty()) << language << ": " << key;
      EXPECT_EQ(text.find('{'), std::string::npos) << language << ": " << key;  // no slots
      EXPECT_TRUE(sentences[language].insert(text).second) << language << ": " << text;
    }
  }
}

// ---- the files ----------------------------------------------------------------------------------

class Files : public ::testing::Test {
 protected:
  std::map<std::string, std::string>& files_ = Generated().files;
};

TEST_F(Files, TheOutputIsTheSameOnEveryRun) {
  FileList again = GenerateAll();
  ASSERT_EQ(again.size(), files_.size());
  for (auto& [path, text] : again) EXPECT_EQ(files_[path], text) << path;
}

// Every object of a template, with its path of names.
void Walk(const Json& object, const std::string& path,
          std::vector<std::pair<std::string, const Json*>>& out) {
  out.push_back({path, &object});
  if (!object.contains("children")) return;
  for (const Json& child : object.at("children"))
    Walk(child, path + "/" + child.value("name", "?"), out);
}

const Json* Component(const Json& object, const std::string& type) {
  if (!object.contains("components")) return nullptr;
  for (const Json& c : object.at("components")) {
    if (c.value("type", "") == type) return &c;
  }
  return nullptr;
}

TEST_F(Files, TemplatesHoldWhatTheLevelNeeds) {
  const std::set<std::string> objectFields{"name",   "id",        "tag",        "layer",
                                           "active", "transform", "components", "children"};
  for (int n = 1; n <= kLevelCount; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const std::string& text = files_["Levels/Level_" + std::to_string(n) + ".json"];
    Json j = Json::parse(text);
    EXPECT_EQ(j["format"], 1);
    for (auto it = j.begin(); it != j.end(); ++it) {
      EXPECT_TRUE(it.key() == "format" || it.key() == "root" || it.key() == "meta") << it.key();
    }
    EXPECT_EQ(j["root"]["name"], "Level_" + std::to_string(n));

    std::vector<std::pair<std::string, const Json*>> objects;
    Walk(j["root"], "Level_" + std::to_string(n), objects);
    std::map<std::string, const Json*> byId;
    for (auto& [path, o] : objects) {
      for (auto it = o->begin(); it != o->end(); ++it)
        EXPECT_TRUE(objectFields.count(it.key())) << it.key() << " at " << path;
      if (o->contains("id")) {
        EXPECT_TRUE(byId.emplace(o->at("id"), o).second) << "duplicate id at " << path;
      }
      const Json* image = Component(*o, "Image");
      if (image) {
        EXPECT_EQ((*image)["raycastTarget"], false) << path;  // a picture never blocks a stroke
        EXPECT_TRUE(files_.count((*image)["sprite"].get<std::string>() + ".svg"))
            << (*image)["sprite"];
      }
      std::string tag = o->value("tag", "Untagged");
      if (tag == "LevelHint") {
        EXPECT_TRUE(Component(*o, "LevelHint") && Component(*o, "CircleCollider2D")) << path;
      }
      if (tag == "HintDot") {
        EXPECT_TRUE(Component(*o, "HintDot") && Component(*o, "CircleCollider2D") && image) << path;
        EXPECT_EQ(o->value("active", true), false) << path;
      }
    }
    auto ref = [&](const Json& r) -> const Json* {
      std::string id = r.get<std::string>();
      auto it = byId.find(id.substr(id[0] == '#' ? 1 : 0));
      return it == byId.end() ? nullptr : it->second;
    };
    const Json* level = Component(j["root"], "Level");
    ASSERT_TRUE(level);
    const Json* before = ref((*level)["poseBefore"]);
    const Json* after = ref((*level)["poseAfter"]);
    const Json* win = ref((*level)["winObj"]);
    const Json* band = ref((*level)["drawBoxCollider"]);
    ASSERT_TRUE(before && after && win && band && ref((*level)["focusWin"]));
    EXPECT_EQ(before->value("active", true), true);
    EXPECT_EQ(after->value("active", true), false);
    ASSERT_TRUE(Component(*win, "CanvasGroup"));
    EXPECT_EQ((*Component(*win, "CanvasGroup"))["alpha"], 0);
    ASSERT_TRUE(Component(*band, "PolylineCollider2D"));
    EXPECT_GE((*Component(*band, "PolylineCollider2D"))["points"].size(), 2u);
    EXPECT_FALSE((*level)["listLevelHint"].empty());
    for (const Json& r : (*level)["listLevelHint"]) {
      ASSERT_TRUE(ref(r));
      EXPECT_EQ(ref(r)->value("tag", ""), "LevelHint");
    }
    for (const Json& r : (*level)["listHintDot"]) {
      ASSERT_TRUE(ref(r));
      EXPECT_EQ(ref(r)->value("tag", ""), "HintDot");
    }
    const Json* tutorial = Component(j["root"], "Tutorial");
    ASSERT_TRUE(tutorial);
    ASSERT_TRUE(ref((*tutorial)["handObj"]));
    EXPECT_EQ(ref((*tutorial)["handObj"])->value("active", true), false);
    EXPECT_GE((*level)["listHintDot"].size(), 1u);  // the hand needs a path
    EXPECT_GT(j["meta"]["solution"].size(), 2u);
  }
}

TEST_F(Files, PicturesUseOnlyWhatTheGameRasteriserReads) {
  const std::regex element("<([a-zA-Z]+)");
  const std::regex viewBox("viewBox=\"([^\"]+)\"");
  for (auto& [path, text] : files_) {
    if (path.size() < 4 || path.substr(path.size() - 4) != ".svg") continue;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), element);
         it != std::sregex_iterator(); ++it) {
      std::string tag = (*it)[1];
      EXPECT_TRUE(tag == "svg" || tag == "g" || tag == "path") << path << ": <" << tag << ">";
    }
    EXPECT_EQ(text.find("class="), std::string::npos) << path;
    EXPECT_EQ(text.find("style="), std::string::npos) << path;
  }
  for (int n = 1; n <= kLevelCount; ++n) {
    std::string art = "Levels/art/lv_" + std::to_string(n);
    const std::string &before = files_[art + "_before.svg"], &after = files_[art + "_after.svg"];
    std::smatch a, b, item;
    ASSERT_TRUE(std::regex_search(before, b, viewBox) && std::regex_search(after, a, viewBox));
    EXPECT_EQ(a[1], b[1]) << n;  // the poses overlay exactly
    EXPECT_EQ(a[1], "0 0 640 700");
    EXPECT_NE(before, after) << n;
    EXPECT_GT(after.size(), before.size()) << n;  // the solved picture adds the missing line
    const std::string& grid = files_["ItemWin/lv_" + std::to_string(n) + ".svg"];
    ASSERT_TRUE(std::regex_search(grid, item, viewBox));
    std::istringstream box(item[1].str());
    double x, y, w, h;
    box >> x >> y >> w >> h;
    EXPECT_EQ(w, h) << n;  // square, for a cell of the level grid
  }
}

TEST_F(Files, CreditsNameTheToolAndEveryLevel) {
  const std::string& credits = files_["Levels/CREDITS.md"];
  EXPECT_NE(credits.find("tools/levelgen"), std::string::npos);
  EXPECT_NE(credits.find("--out assets"), std::string::npos);
  for (int n = 1; n <= kLevelCount; ++n)
    EXPECT_NE(credits.find("| " + std::to_string(n) + " | "), std::string::npos) << n;
}

}  // namespace
}  // namespace levelgen
