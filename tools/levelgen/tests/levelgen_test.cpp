// Tests of the level generator's parts: its geometry, its pictures and its model of the win rule
// (generated_levels_test.cpp checks the levels it makes).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "canvas.h"
#include "geometry.h"
#include "level.h"
#include "win_art.h"
#include "win_model.h"

namespace levelgen {
namespace {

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

// A straight stroke shifted whole: across it, it wins until it leaves the checkpoint (or, without
// one, the band); along it, the checkpoint stays on it, so the least is across.
TEST(WinModel, AShiftedStrokeWinsUpToItsNearestLimitInAnyDirection) {
  struct Case {
    double checkpointRadius;  // 0: no checkpoint
    double bandHalfWidth;
    double expected;
  } cases[] = {{12, 50, 12}, {30, 50, 30}, {0, 30, 30}, {0, 17, 17}};
  std::vector<Vec> stroke;
  for (int i = 0; i <= 50; ++i) stroke.push_back({-105 + 4.2 * i, 0});  // one sample at 0
  for (const Case& c : cases) {
    LevelShape shape;
    shape.band = {{-105, 0}, {105, 0}};
    shape.bandWidth = 2 * c.bandHalfWidth;
    if (c.checkpointRadius > 0) shape.checkpoints = {{{0, 0}, c.checkpointRadius}};
    EXPECT_EQ(ShiftTolerance(shape, stroke), c.expected)
        << c.checkpointRadius << " " << c.bandHalfWidth;
  }
}

}  // namespace
}  // namespace levelgen
