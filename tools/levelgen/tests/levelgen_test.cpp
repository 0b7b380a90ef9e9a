// Tests of the level generator: its geometry, its model of the win rule, and the rules every
// generated level must keep so the game can load it and the player can win it.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "canvas.h"
#include "geometry.h"
#include "level.h"
#include "output.h"
#include "plan.h"
#include "win_art.h"
#include "win_model.h"

namespace levelgen {
namespace {

using Json = nlohmann::json;

// ---- geometry -------------------------------------------------------------------------------

TEST(Geometry, ResampleKeepsEndsAndNeverSpacesCloserThanAsked) {
  // The 3.0 line is shorter than the spacing of 4.2, so its ends are closer than asked and the
  // loop condition skips the gap checks for it. The longer lines must have gaps from 4.2 up to,
  // but not including, 8.4.
  for (double length : {3.0, 10.5, 41.0, 400.0}) {
    std::vector<Vec> line{{0, 0}, {length, 0}};
    std::vector<Vec> pts = Resample(line, 4.2);
    ASSERT_GE(pts.size(), 2u) << length;
    EXPECT_EQ(pts.front(), line.front());
    EXPECT_NEAR(pts.back().x, length, 1e-9);
    for (size_t i = 1; i < pts.size() && length >= 4.2; ++i) {
      EXPECT_GE((pts[i] - pts[i - 1]).Length(), 4.2 - 1e-9) << length;
      EXPECT_LT((pts[i] - pts[i - 1]).Length(), 8.4) << length;
    }
  }
}

TEST(Geometry, ArcsStartAndEndOnTheCircle) {
  struct Case {
    double a0, a1;
  } cases[] = {{0, 90}, {180, 360}, {-90, 270}, {300, 200}, {223.4, 316.6}};
  for (const Case& c : cases) {
    Path p;
    p.Arc({10, 20}, 50, c.a0, c.a1);
    auto line = p.Flatten(1).front();
    EXPECT_NEAR((line.front() - Polar({10, 20}, 50, c.a0)).Length(), 0, 1e-6);
    EXPECT_NEAR((line.back() - Polar({10, 20}, 50, c.a1)).Length(), 0, 1e-6);
    for (Vec v : line) EXPECT_NEAR((v - Vec{10, 20}).Length(), 50, 0.05);  // cubic error is tiny
  }
}

TEST(Geometry, ClosedPathsReturnToTheirStartWhenFlattened) {
  auto loop = Path::Circle({0, 0}, 30).Flatten(2);
  ASSERT_EQ(loop.size(), 1u);
  EXPECT_NEAR((loop[0].front() - loop[0].back()).Length(), 0, 1e-9);
  EXPECT_NEAR(PolylineLength(loop[0]), 2 * kPi * 30, 0.5);
  EXPECT_TRUE(Path::Circle({0, 0}, 30).closed());
  EXPECT_EQ(Path::Circle({0, 0}, 30).Nodes().size(), 4u);  // the closing point is not repeated
}

TEST(Geometry, NumbersAreWrittenShortAndStable) {
  // -0.04 rounds to zero and must not leave a "-0". -7.25 is exact in binary and so a real tie
  // between -7.2 and -7.3; the expected text takes the even digit. Trailing zeros are dropped
  // together with the decimal point, as 100.0 shows.
  std::pair<double, const char*> cases[] = {{2, "2"},        {-0.04, "0"}, {12.34, "12.3"},
                                            {-7.25, "-7.2"}, {0.5, "0.5"}, {100.0, "100"}};
  for (auto [v, text] : cases) EXPECT_EQ(Num(v), text) << v;
  EXPECT_EQ(Num(0.455, 2), "0.46");
  EXPECT_EQ(Num(1.0, 2), "1");
}

// ---- pictures ---------------------------------------------------------------------------------

// How often `colour` is used in the picture.
int Uses(const std::string& svg, const std::string& colour) {
  int n = 0;
  for (size_t at = svg.find(colour); at != std::string::npos; at = svg.find(colour, at + 1)) ++n;
  return n;
}

TEST(Canvas, WhatBelongsToTheMissingPartShowsOnlyInTheSolvedPicture) {
  using Draw = std::function<void(Canvas&)>;
  const Path shape = Path::Circle({50, 50}, 30);
  struct Case {
    const char* name;
    Draw draw;
    bool isPart = true;  // it names the stroke to draw
  } cases[] = {
      {"filled part", [&](Canvas& c) { c.FilledPart(0, shape, "#123456"); }},
      {"filled part's details",
       [&](Canvas& c) { c.FilledPart(0, shape, "#abcdef", [&] { c.Flat(shape, "#123456"); }); }},
      {"detail", [&](Canvas& c) { c.PartDetail(0, [&] { c.Flat(shape, "#123456"); }); }, false},
      {"part drawn as it is",
       [&](Canvas& c) { c.PartAsDrawn(0, shape, [&] { c.Stroke(shape, "#123456", 18); }); }}};
  // Each case is drawn on two canvases that differ only in the number of the missing part: 0,
  // which the cases draw, or 1, which they don't. The colour #123456 must then be absent from just
  // one of the four pictures, Before with part 0 missing. The second case fills with #abcdef so
  // that the count sees only what its details callback draws.
  for (const Case& k : cases) {
    Canvas missing(0), present(1);
    k.draw(missing);
    k.draw(present);
    EXPECT_EQ(Uses(missing.Svg(Show::Before, 0, 0, 100, 100), "#123456"), 0) << k.name;
    EXPECT_EQ(Uses(missing.Svg(Show::After, 0, 0, 100, 100), "#123456"), 1) << k.name;
    EXPECT_EQ(Uses(present.Svg(Show::Before, 0, 0, 100, 100), "#123456"), 1) << k.name;
    EXPECT_EQ(Uses(present.Svg(Show::After, 0, 0, 100, 100), "#123456"), 1) << k.name;
    // The detail case belongs to part 0 but is no stroke of its own, so solution() must stay empty
    // for it even when part 0 is missing.
    EXPECT_EQ(missing.solution().has_value(), k.isPart) << k.name;
    EXPECT_FALSE(present.solution()) << k.name;
  }
  // A part inside another part's details keeps its own rule when it is the missing one.
  Canvas c(1);
  // Part 0 is present on this canvas, so its details are drawn in both pictures; the nested part 1
  // must still be held back from Before.
  c.PartDetail(0, [&] { c.FilledPart(1, shape, "#123456"); });
  EXPECT_EQ(Uses(c.Svg(Show::Before, 0, 0, 100, 100), "#123456"), 0);
  EXPECT_EQ(Uses(c.Svg(Show::After, 0, 0, 100, 100), "#123456"), 1);
}

TEST(WinArt, TheHaloRunsAroundTheLineWithoutTouchingIt) {
  const double d = 19;
  struct Case {
    const char* name;
    Path line;
    // A straight line gives one ring because its two sides are joined by the round ends. The
    // circle of radius 80 gives two, near radii 99 and 61. The loop of radius 12 has just the
    // outer ring near 31: even its centre is only 12 from the line, less than the 19 asked for.
    size_t closedRings;  // runs that close on themselves
    bool split;          // tight bends cut the outline
  } cases[] = {
      {"straight line", Path::Polyline({{100, 100}, {300, 100}}), 1, false},
      {"circle", Path::Circle({200, 200}, 80), 2, false},
      {"sharp zig-zag", Path::ZigZag({50, 200}, {350, 200}, 5, 60), 0, true},
      {"loop tighter than the halo: its inside is left out", Path::Circle({200, 200}, 12), 1,
       false},
  };
  for (const Case& k : cases) {
    std::vector<Vec> line = k.line.Flatten(2).front();
    auto runs = HaloAround(line, d);
    ASSERT_FALSE(runs.empty()) << k.name;
    size_t closed = 0;
    for (const auto& run : runs) {
      closed += (run.front() - run.back()).Length() < 1e-6 ? 1 : 0;
      for (Vec p : run) {
        EXPECT_GE(DistanceToPolyline(p, line), d - 1) << k.name;
        EXPECT_LE(DistanceToPolyline(p, line), d + 1) << k.name;  // on both sides, not far off
      }
    }
    EXPECT_EQ(closed, k.closedRings) << k.name;
    // More runs than closed rings means that at least one piece is open, which is what a cut at a
    // tight bend leaves behind.
    EXPECT_EQ(runs.size() > k.closedRings, k.split) << k.name;
  }
}

// ---- the win rule -----------------------------------------------------------------------------

TEST(WinModel, CaptureDropsPointsWithinTheMinimumSpacing) {
  // The spacing is measured from the last kept point, not from the previous one of the path: 3.9
  // is only 0.1 past 3.8 but 3.9 past 0, so it is kept, while 7 is 3.1 past 3.9 and is dropped.
  std::vector<Vec> path{{0, 0}, {2, 0}, {3.8, 0}, {3.9, 0}, {7, 0}, {7.8, 0}};
  std::vector<Vec> kept = CaptureStroke(path);
  ASSERT_EQ(kept.size(), 3u);  // 0, 3.9 (> 3.84 away), 7.8 (3.9 away from 3.9)
  EXPECT_EQ(kept[1], Vec(3.9, 0));
  EXPECT_EQ(kept[2], Vec(7.8, 0));
}

TEST(WinModel, EightyFivePercentInsideAndEveryCheckpointWins) {
  LevelShape shape;
  shape.band = {{0, 0}, {1000, 0}};
  shape.bandWidth = 20;
  shape.checkpoints = {{{0, 0}, 8}};
  // Inside samples run along the band from x = 0 in steps of 5, so the first two already lie in
  // the checkpoint of radius 8 at the origin. Outside ones sit at y = 100, far beyond the half
  // width of 10, and only lower the share.
  auto stroke = [](int inside, int outside) {
    std::vector<Vec> s;
    for (int i = 0; i < inside; ++i) s.push_back({i * 5.0, 0});
    for (int i = 0; i < outside; ++i) s.push_back({i * 5.0, 100});
    return s;
  };
  // 17 of 20 sits exactly on the limit. Judge divides as float and compares with 0.85f, and both
  // round to the same float; a double quotient would come out just below 0.85f and lose this case.
  EXPECT_TRUE(Judge(shape, stroke(17, 3)).wins);   // 0.85
  EXPECT_FALSE(Judge(shape, stroke(16, 3)).wins);  // about 0.842
  EXPECT_FALSE(Judge(shape, stroke(2, 0)).wins);   // two samples are never tested
  EXPECT_TRUE(Judge(shape, stroke(3, 0)).wins);
  shape.checkpoints.push_back({{500, 0}, 8});
  EXPECT_FALSE(Judge(shape, stroke(20, 0)).wins);  // the far checkpoint is missed
  EXPECT_EQ(Judge(shape, stroke(20, 0)).checkpointsPassed, 1);
}

// ---- the generated levels ---------------------------------------------------------------------

class Levels : public ::testing::Test {
 protected:
  // GoogleTest runs this before the first test of the suite, so the tests share one set of levels
  // instead of building their own. They read it in plan order, index 0 being level 1, and must
  // leave it unchanged for the tests that follow.
  static void SetUpTestSuite() {
    for (const LevelPlan& plan : PlanLevels()) levels_.push_back(BuildLevel(plan));
  }
  static std::vector<Level> levels_;
};
std::vector<Level> Levels::levels_;

TEST_F(Levels, ThereAre140FromManyMotifsNoPartTwice) {
  ASSERT_EQ(levels_.size(), static_cast<size_t>(kLevelCount));
  std::set<std::pair<std::string, int>> parts;
  std::set<std::string> motifs;
  for (size_t i = 0; i < levels_.size(); ++i) {
    const LevelPlan& s = levels_[i].plan;
    EXPECT_EQ(s.number, static_cast<int>(i) + 1);
    EXPECT_TRUE(parts.insert({s.motif->name, s.part}).second)
        << s.motif->name << " part " << s.part;
    motifs.insert(s.motif->name);
    // Looks back over at most five levels: index 7 is compared with 2 to 6, index 2 with 0 and 1.
    // The test on i comes before the subtraction because size_t would wrap round below zero.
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
  // Length and checkpoints are compared as sums over the first and last 20 levels, so single
  // levels may go against the trend. The band width is checked from one level to the next, where
  // it may stay equal but not grow.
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

// A stroke drawn a little off its line still wins on every level: no level is much tighter than
// its neighbours, and the least tolerance narrows evenly from 25 px to 18 px.
TEST_F(Levels, EveryLevelForgivesAStrokeDrawnALittleOffItsLine) {
  for (const Level& l : levels_) {
    SCOPED_TRACE("level " + std::to_string(l.plan.number));
    // Measured again from the finished shape and solution. The comparison with the stored value is
    // exact, so a change to either one after the level was measured shows up here.
    const double tolerance = SidewaysTolerance(l.shape, l.solution);
    EXPECT_EQ(tolerance, l.tolerance);
    EXPECT_GE(tolerance, MinSidewaysTolerance(l.plan.number));
    // Well off the line loses: the tolerance never exceeds the band.
    EXPECT_LT(tolerance, l.shape.bandWidth / 2);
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
    // Only an open stroke with several checkpoints must offer this second careless stroke, and at
    // index 1; the ASSERT on the size keeps that access in range.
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
    // The limits span 640 by 700, the size of the picture's viewBox, with y running from -290 to
    // 410 and so not centred on zero.
    for (Vec p : l.solution) {  // inside the picture: clear of the title and the buttons
      EXPECT_LE(std::abs(p.x), 320);
      EXPECT_LE(p.y, 410);
      EXPECT_GE(p.y, -290);
    }
  }
}

// ---- the files ----------------------------------------------------------------------------------

class Files : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (auto& [path, text] : GenerateAll()) files_[path] = text;
  }
  static std::map<std::string, std::string> files_;
};
std::map<std::string, std::string> Files::files_;

TEST_F(Files, TheOutputIsTheSameOnEveryRun) {
  FileList again = GenerateAll();
  // files_ holds one entry per path, so a path that the generator returned twice also makes the
  // sizes differ here.
  ASSERT_EQ(again.size(), files_.size());
  for (auto& [path, text] : again) EXPECT_EQ(files_[path], text) << path;
}

// Every object of a template, with its path of names.
void Walk(const Json& object, const std::string& path,
          std::vector<std::pair<std::string, const Json*>>& out) {
  // Parents come before their children. The stored pointers lead into the document itself, so it
  // must outlive `out` and not be changed while they are in use.
  out.push_back({path, &object});
  if (!object.contains("children")) return;
  for (const Json& child : object.at("children"))
    Walk(child, path + "/" + child.value("name", "?"), out);
}

// Gives the first component of that type as a pointer into `object`, or nullptr when there is none
// or the object has no components at all; callers test the result before they read a field.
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
    // A missing file reads as an empty string, on which parse throws, so the test fails here
    // rather than on a later field.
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
        // Sprites are named without their extension; with .svg added, the name must be a file of
        // the same output.
        EXPECT_TRUE(files_.count((*image)["sprite"].get<std::string>() + ".svg"))
            << (*image)["sprite"];
      }
      std::string tag = o->value("tag", "Untagged");
      if (tag == "LevelHint") {
        EXPECT_TRUE(Component(*o, "LevelHint") && Component(*o, "CircleCollider2D")) << path;
      }
      if (tag == "HintDot") {
        EXPECT_TRUE(Component(*o, "HintDot") && Component(*o, "CircleCollider2D") && image) << path;
        // The fallback is true, so a dot that leaves out "active" counts as shown and fails: it
        // must be switched off explicitly.
        EXPECT_EQ(o->value("active", true), false) << path;
      }
    }
    // Looks up a reference written as an id with or without a leading #, so "#7" and "7" lead to
    // the same object. Gives nullptr for an id that no object has, which the ASSERTs below check
    // before the result is used.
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
    // The level starts unsolved: the pose before is shown, the pose after is switched off, and the
    // win object has an alpha of 0.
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
  // Matches opening tags only: in "</g>" or "<?xml" the character after < isn't a letter. Group 1
  // is the element's name.
  const std::regex element("<([a-zA-Z]+)");
  const std::regex viewBox("viewBox=\"([^\"]+)\"");
  for (auto& [path, text] : files_) {
    // The length is tested first, since path.size() - 4 would wrap round for a shorter path and
    // substr would throw.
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
    // Both references stay valid although the second operator[] may insert an entry, as a std::map
    // doesn't move its elements. The matches below hold iterators into these strings, so they rely
    // on the strings staying in the map.
    const std::string &before = files_[art + "_before.svg"], &after = files_[art + "_after.svg"];
    std::smatch a, b, item;
    ASSERT_TRUE(std::regex_search(before, b, viewBox) && std::regex_search(after, a, viewBox));
    EXPECT_EQ(a[1], b[1]) << n;  // the poses overlay exactly
    EXPECT_EQ(a[1], "0 0 640 700");
    EXPECT_NE(before, after) << n;
    EXPECT_GT(after.size(), before.size()) << n;  // the solved picture adds the missing line
    const std::string& grid = files_["ItemWin/lv_" + std::to_string(n) + ".svg"];
    ASSERT_TRUE(std::regex_search(grid, item, viewBox));
    // The viewBox value is read as four numbers parted by spaces: x, y, w, h. Where the square
    // lies in the picture isn't checked, only that its sides are equal.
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
  // The bars and spaces around the number keep level 1 from being found in the row of level 11 or
  // 21.
  for (int n = 1; n <= kLevelCount; ++n)
    EXPECT_NE(credits.find("| " + std::to_string(n) + " | "), std::string::npos) << n;
}

}  // namespace
}  // namespace levelgen
