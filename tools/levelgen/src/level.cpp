/*
 * Turns a level plan into a finished level: the stroke to draw, the shape that judges it, the hint
 * markers, the pictures and the JSON template. BuildLevel runs the steps in order: it composes the
 * picture, brings the motif's stroke into level space, derives the difficulty, finds the
 * checkpoints by trial, checks the result and writes it out. Trial and check both replay strokes
 * through CaptureStroke and Judge, so a layout stands or falls by which strokes win on it. The
 * band, checkpoints and solution are rounded before they are judged, and a level that breaks a
 * rule throws.
 */
#include "level.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "compose.h"
#include "json_writer.h"
#include "kit.h"
#include "win_art.h"

namespace levelgen {

namespace {

using Json = nlohmann::ordered_json;

constexpr double kSolutionSpacing = 4.2;  // just over the finger capture's minimum distance
constexpr double kBandSpacing = 8;
constexpr double kHintDotSize = 40;
constexpr double kMinCheckpointRadius = 10;
constexpr int kMostCheckpoints = 6;

double Round1(double v) { return std::round(v * 10) / 10; }
Vec Round1(Vec v) { return {Round1(v.x), Round1(v.y)}; }
// The files keep one decimal; the checks work on exactly what the files keep.
std::vector<Vec> Round1(std::vector<Vec> pts) {
  for (Vec& p : pts) p = Round1(p);
  return pts;
}

// The inverse of PictureToLevel: level point (0, 60) gives picture point (320, 350), and going up
// in the level lowers the picture's y.
Vec LevelToPicture(Vec p) {
  return {p.x + kPictureWidth / 2 - kPictureCentreInLevel.x,
          kPictureHeight / 2 - (p.y - kPictureCentreInLevel.y)};
}

// Points of `pts` up to arc length `s`.
std::vector<Vec> UpTo(const std::vector<Vec>& pts, double s) {
  std::vector<Vec> out;
  double run = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i > 0) run += (pts[i] - pts[i - 1]).Length();
    // Only whole points are kept, so the result may stop a little short of s; Section is the one
    // that interpolates its ends.
    if (run > s) break;
    out.push_back(pts[i]);
  }
  return out;
}

// Arc-length positions of `n` marks: along an open stroke from `inset` to its length minus
// `inset`, around a closed one evenly from `start`.
std::vector<double> Spread(int n, double length, bool closed, double inset, double start) {
  std::vector<double> at;
  if (closed) {
    // With a length of 800, four marks and a start of 100, this gives 100, 300, 500 and 700.
    for (int k = 0; k < n; ++k) at.push_back(std::fmod(start + length * k / n, length));
  } else if (n == 1) {
    // A single mark sits near the end, so it is reached only once most of the stroke is drawn. It
    // also avoids dividing by n - 1 = 0 below.
    at.push_back(length - inset);
  } else {
    // A length of 500 with an inset of 20 puts three marks at 20, 250 and 480.
    for (int k = 0; k < n; ++k) at.push_back(inset + (length - 2 * inset) * k / (n - 1));
  }
  return at;
}

// Hint markers: the stroke's own corners and joints when there are 3 to 6 of them, spread out;
// otherwise evenly spaced marks.
std::vector<Vec> ChooseHintDots(const Path& solutionInLevel, const std::vector<Vec>& stroke,
                                bool closed, int evenCount) {
  std::vector<Vec> nodes = solutionInLevel.Nodes();
  double length = PolylineLength(stroke);
  if (nodes.size() >= 3 && nodes.size() <= 6) {
    bool spreadOut = true;
    std::vector<Vec> loop = nodes;
    // On a loop the gap from the last node back to the first has to be wide enough too.
    if (closed) loop.push_back(nodes.front());
    for (size_t i = 1; i < loop.size(); ++i) {
      // Neighbours must lie at least a tenth of the stroke apart in a straight line, 90 px on a
      // stroke of 900; a single crowded pair switches to even marks.
      if ((loop[i] - loop[i - 1]).Length() < length / 10) spreadOut = false;
    }
    if (spreadOut) return nodes;
  }
  std::vector<Vec> dots;
  // With no inset or offset, an open stroke gets a marker on both ends and a loop gets one on its
  // start.
  for (double s : Spread(evenCount, length, closed, 0, 0)) dots.push_back(PointAt(stroke, s));
  return dots;
}

// The part of a polyline between arc lengths s0 and s1; on a closed one s1 may pass the end.
std::vector<Vec> Section(const std::vector<Vec>& pts, double s0, double s1, bool closed) {
  std::vector<Vec> path = pts;
  // The closed polyline repeats its first point at the end, so the second lap leaves that point
  // out.
  if (closed) path.insert(path.end(), pts.begin() + 1, pts.end());  // twice round
  std::vector<Vec> out{PointAt(path, s0)};
  double run = 0;
  for (size_t i = 1; i < path.size(); ++i) {
    run += (path[i] - path[i - 1]).Length();
    if (run >= s1) break;
    if (run > s0) out.push_back(path[i]);
  }
  out.push_back(PointAt(path, s1));
  // Spaced and rounded like the saved solution, so that the trial strokes resemble real ones.
  return Round1(ChordSample(out, kSolutionSpacing));
}

// Half of the stroke never wins: from either end of an open stroke (from its start only when the
// one checkpoint sits at its end), from anywhere on a loop.
bool HalfStrokesLose(const LevelShape& shape, const std::vector<Vec>& stroke, bool closed) {
  double length = PolylineLength(stroke);
  // Starts are counted in eighths of the length. A loop is tried from all eight; an open stroke
  // from 0 and, with several checkpoints, from 4, which is its second half.
  std::vector<double> starts{0};
  if (closed) starts = {0, 1, 2, 3, 4, 5, 6, 7};
  if (!closed && shape.checkpoints.size() > 1) starts = {0, 4};
  for (double k : starts) {
    double s0 = length * k / 8;
    if (Judge(shape, CaptureStroke(Section(stroke, s0, s0 + length / 2, closed))).wins)
      return false;
  }
  return true;
}

// Moves each point sideways along the normal of the chord between its neighbours. A positive
// distance goes to the Perp side, a negative one to the other, and the number of points stays the
// same.
std::vector<Vec> Offset(const std::vector<Vec>& pts, double distance) {
  std::vector<Vec> out;
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec a = pts[i == 0 ? 0 : i - 1], b = pts[std::min(pts.size() - 1, i + 1)];
    out.push_back(pts[i] + (b - a).Normalized().Perp() * distance);
  }
  return out;
}

bool Loses(const LevelShape& shape, const std::vector<Vec>& stroke) {
  return !Judge(shape, CaptureStroke(stroke)).wins;
}

// The careless halves drawn over the solution's own samples: up to its middle and, on an open
// stroke with more than one checkpoint, from its middle on.
bool HalvesOfTheSolutionLose(const LevelShape& shape, const Level& level) {
  // These are the strokes that CarelessStrokes offers as its two halves. Their points differ
  // slightly from those of Section, so passing HalfStrokesLose does not settle them.
  const auto& sol = level.solution;
  if (!Loses(shape, Round1(UpTo(sol, level.length * 0.5)))) return false;
  return level.closed || shape.checkpoints.size() < 2 ||
         Loses(shape, std::vector<Vec>(sol.begin() + sol.size() / 2, sol.end()));
}

std::vector<CarelessStroke> CarelessStrokes(const Level& level) {
  std::vector<CarelessStroke> out;
  const auto& sol = level.solution;
  // A stroke that wins, or has no more than two points, is left out, so the list can be shorter
  // than the attempts made here. Rounding comes first, so the test sees the points that are saved.
  auto keep = [&](std::string name, std::vector<Vec> stroke) {
    stroke = Round1(std::move(stroke));
    if (stroke.size() > 2 && Loses(level.shape, stroke))
      out.push_back({std::move(name), std::move(stroke)});
  };
  keep("stops halfway", UpTo(sol, level.length * 0.5));
  if (!level.closed && level.shape.checkpoints.size() > 1) {
    keep("starts halfway", std::vector<Vec>(sol.begin() + sol.size() / 2, sol.end()));
  }
  // Beyond the band's edge by 24 px: a band 110 wide puts the stroke 79 px off its line.
  double away = level.difficulty.bandWidth / 2 + 24;
  std::vector<Vec> left = Offset(sol, away), right = Offset(sol, -away);
  // On a bent stroke one side may run back over another part of the band, so the side with fewer
  // samples inside is the clearer miss.
  int insideLeft = Judge(level.shape, CaptureStroke(left)).inside;
  int insideRight = Judge(level.shape, CaptureStroke(right)).inside;
  keep("beside the band", insideLeft <= insideRight ? left : right);
  // A shortcut makes sense only if the ends are apart and the stroke is over 30 % longer than the
  // straight way; on a nearly straight stroke it would be almost the solution itself.
  if (!level.closed && (sol.back() - sol.front()).Length() > 40 &&
      level.length > 1.3 * (sol.back() - sol.front()).Length()) {
    keep("straight shortcut", ChordSample({sol.front(), sol.back()}, kSolutionSpacing));
  }
  return out;
}

Json Pair(Vec v) { return Json::array({Round1(v.x), Round1(v.y)}); }

Json Points(const std::vector<Vec>& pts) {
  Json a = Json::array();
  for (Vec p : pts) a.push_back(Pair(p));
  return a;
}

Json Rect(Vec position, Vec size, Vec pivot = {0.5, 0.5}) {
  return {{"type", "RectTransform"},
          {"anchorMin", {0.5, 0.5}},
          {"anchorMax", {0.5, 0.5}},
          {"pivot", Pair(pivot)},
          {"anchoredPosition", Pair(position)},
          {"sizeDelta", Pair(size)}};
}

Json Picture(const std::string& sprite) {
  return {{"type", "Image"},
          {"sprite", sprite},
          {"color", "#ffffffff"},
          {"raycastTarget", false},
          {"preserveAspect", true}};
}

Json Object(const std::string& name, const std::string& id) {
  Json o;
  o["name"] = name;
  // Objects that nothing refers to can go without an id; those named in a Ref below need one that
  // matches.
  if (!id.empty()) o["id"] = id;
  return o;
}

Json At(Vec p) { return {{"position", Pair(p)}}; }

std::string Ref(const std::string& id) { return "#" + id; }

Json TemplateJson(const Level& level) {
  const int n = level.plan.number;
  const std::string art = "Levels/art/lv_" + std::to_string(n);
  const Vec centre = kPictureCentreInLevel, size{kPictureWidth, kPictureHeight};

  Json children = Json::array();
  // Both poses use the same rectangle, so the two pictures cover each other exactly. Only the
  // first starts active.
  auto pose = [&](const std::string& name, const std::string& id, const std::string& sprite,
                  bool active) {
    Json o = Object(name, id);
    if (!active) o["active"] = false;
    o["transform"] = At(centre);
    o["components"] = {Rect(centre, size), Picture(sprite)};
    return o;
  };
  children.push_back(pose("poseBefore", "before", art + "_before", true));
  children.push_back(pose("poseAfter", "after", art + "_after", false));

  Json win = Object("winObj", "win");
  win["transform"] = At(centre);
  win["components"] = {Rect(centre, size), {{"type", "CanvasGroup"}, {"alpha", 0}}};
  Json shine = Object("winShine", "");
  shine["components"] = {Rect({0, 0}, size), Picture(art + "_win")};
  win["children"] = {shine};
  children.push_back(win);

  Json band = Object("drawBox", "band");
  band["components"] = {{{"type", "PolylineCollider2D"},
                         {"points", Points(level.shape.band)},
                         {"width", Round1(level.difficulty.bandWidth)}}};
  children.push_back(band);

  // Filled in the same loops as the children, so both lists follow the order of the marks along
  // the stroke.
  Json checkpointRefs = Json::array(), dotRefs = Json::array();
  for (size_t i = 0; i < level.shape.checkpoints.size(); ++i) {
    std::string id = "cp" + std::to_string(i + 1);
    Json cp = Object("checkpoint" + std::to_string(i + 1), id);
    cp["tag"] = "LevelHint";
    cp["transform"] = At(level.shape.checkpoints[i].centre);
    cp["components"] = {{{"type", "CircleCollider2D"},
                         {"radius", Round1(level.shape.checkpoints[i].radius)},
                         {"offset", {0, 0}}},
                        {{"type", "LevelHint"}}};
    children.push_back(cp);
    checkpointRefs.push_back(Ref(id));
  }
  // Keeps the marker's circle at least 6 px inside the band's edge: a band 110 wide allows the
  // full 20, one 50 wide only 19.
  double dotRadius = std::min(kHintDotSize / 2, level.difficulty.bandWidth / 2 - 6);
  for (size_t i = 0; i < level.hintDots.size(); ++i) {
    std::string id = "dot" + std::to_string(i + 1);
    Json dot = Object("hintDot" + std::to_string(i + 1), id);
    dot["tag"] = "HintDot";
    dot["active"] = false;
    dot["transform"] = At(level.hintDots[i]);
    dot["components"] = {
        Rect(level.hintDots[i], {kHintDotSize, kHintDotSize}),
        Picture("Levels/common/hint_dot"),
        {{"type", "CircleCollider2D"}, {"radius", Round1(dotRadius)}, {"offset", {0, 0}}},
        {{"type", "HintDot"}}};
    children.push_back(dot);
    dotRefs.push_back(Ref(id));
  }

  // The hand: a plain object that the tutorial moves, holding a picture whose pivot is the
  // fingertip, so the fingertip runs along the markers.
  Json hand = Object("tutorialHand", "hand");
  hand["active"] = false;
  // Needs at least one hint marker, which ChooseHintDots provides.
  hand["transform"] = At(level.hintDots.front());
  Json handPicture = Object("handPicture", "");
  // The pivot counts from the bottom, so a fingertip 6 % below the top edge is at 0.94.
  handPicture["components"] = {Rect({0, 0}, {96, 120}, {0.3, 0.94}), Picture("Levels/common/hand")};
  hand["children"] = {handPicture};
  children.push_back(hand);

  Json focus = Object("focusWin", "focus");
  focus["transform"] = At(level.focus);
  children.push_back(focus);

  Json root = Object("Level_" + std::to_string(n), "root");
  root["components"] = {
      Rect({0, 0}, {720, 1280}),
      {{"type", "Level"},
       {"poseBefore", Ref("before")},
       {"poseAfter", Ref("after")},
       {"winObj", Ref("win")},
       {"focusWin", Ref("focus")},
       {"drawBoxCollider", Ref("band")},
       {"listLevelHint", checkpointRefs},
       {"listHintDot", dotRefs},
       {"missingText", MissingTextKey(*level.plan.motif, level.plan.part)}},
      {{"type", "Tutorial"}, {"handObj", Ref("hand")}, {"time", level.tutorialTime}}};
  root["children"] = children;

  Json careless = Json::array();
  for (const CarelessStroke& s : level.careless) {
    careless.push_back({{"name", s.name}, {"stroke", Points(s.stroke)}});
  }
  Json meta = {{"generator", "tools/levelgen"},
               {"motif", level.plan.motif->name},
               {"category", level.plan.motif->category},
               {"part", level.plan.motif->parts[level.plan.part].name},
               {"kind", KindName(level.plan.motif->parts[level.plan.part].kind)},
               {"closed", level.closed},
               {"length", Round1(level.length)},
               {"bandWidth", Round1(level.difficulty.bandWidth)},
               {"tolerance", level.tolerance},
               {"shiftTolerance", level.shiftTolerance},
               {"solution", Points(level.solution)},
               {"careless", careless}};
  return {{"format", 1}, {"root", root}, {"meta", meta}};
}

// The message reads the plan, so level.plan has to be set before the first check.
void Require(bool ok, const Level& level, const std::string& what) {
  if (!ok) {
    throw std::runtime_error("level " + std::to_string(level.plan.number) + " (" +
                             level.plan.motif->name + "/" +
                             level.plan.motif->parts[level.plan.part].name + "): " + what);
  }
}

// The least of the two tolerances: how far the stroke may be drawn off its line sideways and how
// far it may be shifted whole.
double Forgiveness(const LevelShape& shape, const std::vector<Vec>& solution) {
  const double sideways = SidewaysTolerance(shape, solution);
  // The sideways result caps the search for shifts, so the value returned is already the smaller
  // of the two.
  return ShiftTolerance(shape, solution, static_cast<int>(sideways));
}

// The checkpoints: as large as they can be while half of the stroke still loses. A loop may take
// more of them, and its ring of checkpoints may turn, where that allows a larger radius; among
// the layouts of one radius the most forgiving one is kept. Returns its forgiveness.
double ChooseCheckpoints(Level& level, const std::vector<Vec>& stroke) {
  const int fewest = level.difficulty.checkpoints;
  const int most = level.closed ? std::max(fewest, kMostCheckpoints) : fewest;
  // Turns are fractions of the gap between two checkpoints: four on an 800 px loop are 200 apart,
  // and 0.5 starts them at 100. Spread ignores the start on an open stroke, so one turn is enough
  // there.
  const std::vector<double> turns =
      level.closed ? std::vector<double>{0.5, 0, 0.25, 0.75} : std::vector<double>{0.5};
  // The loop ends at the least radius at the latest: the half-stroke tests are waived there and a
  // forgiveness is never below 0, so some layout beats the initial -1.
  for (double radius = level.difficulty.checkpointRadius;; radius -= 1) {
    radius = std::max(radius, kMinCheckpointRadius);
    // The end checkpoints sit half a radius in, so the stroke's end still lies within the circle.
    // On short strokes the limit is a tenth of the length: 15 px on a stroke of 150, even if the
    // radius is 44.
    const double inset = std::min(radius * 0.5, level.length * 0.1);
    LevelShape best;
    double bestForgiveness = -1;
    for (int count = fewest; count <= most; ++count) {
      for (double turn : turns) {
        LevelShape shape = level.shape;
        shape.checkpoints.clear();
        for (double s :
             Spread(count, level.length, level.closed, inset, level.length * turn / count)) {
          shape.checkpoints.push_back({Round1(PointAt(stroke, s)), radius});
        }
        // At the least radius a layout is accepted even when half of the stroke wins; BuildLevel
        // checks the halves again and throws in that case.
        if (radius > kMinCheckpointRadius && (!HalfStrokesLose(shape, stroke, level.closed) ||
                                              !HalvesOfTheSolutionLose(shape, level)))
          continue;
        // The costly measure comes last, for layouts that passed the cheaper half-stroke tests.
        const double forgiveness = Forgiveness(shape, level.solution);
        // Only a strictly better layout replaces the best, so on a tie the earlier turn stays.
        if (forgiveness > bestForgiveness) best = std::move(shape), bestForgiveness = forgiveness;
      }
      if (bestForgiveness >= 0) break;  // the fewest checkpoints that allow this radius
    }
    if (bestForgiveness >= 0) {
      level.shape = std::move(best);
      // The difficulty now records the radius and count really used, which may differ from what
      // DifficultyFor asked for.
      level.difficulty.checkpointRadius = radius;
      level.difficulty.checkpoints = static_cast<int>(level.shape.checkpoints.size());
      return bestForgiveness;
    }
  }
}

// The checkpoints, one fewer at a time (down to two) while a short open stroke crowded with them
// forgives less than the level's least tolerance.
void ChooseForgivingCheckpoints(Level& level, const std::vector<Vec>& stroke) {
  const Difficulty wanted = level.difficulty;
  const double least = MinSidewaysTolerance(level.plan.number);
  for (int count = wanted.checkpoints;; --count) {
    // ChooseCheckpoints overwrites the radius and count, so each try starts again from the wanted
    // values. Otherwise a try with fewer checkpoints would begin at the radius already narrowed.
    level.difficulty = wanted;
    level.difficulty.checkpoints = count;
    // Starting from 5, an open stroke may be tried with 5, 4, 3 and 2. The last try stays in the
    // level even if it falls short, and BuildLevel then refuses it. A loop gets a single try,
    // since ChooseCheckpoints varies its count itself.
    if (ChooseCheckpoints(level, stroke) >= least || level.closed || count <= 2) return;
  }
}

}  // namespace

double SidewaysTolerance(const LevelShape& shape, const std::vector<Vec>& solution) {
  constexpr int kFarthest = 80;
  // Goes outwards pixel by pixel and stops at the first loss on either side, so a win farther out
  // does not count. A first loss at 26 returns 25.
  for (int d = 1; d <= kFarthest; ++d) {
    if (!Judge(shape, CaptureStroke(Offset(solution, d))).wins ||
        !Judge(shape, CaptureStroke(Offset(solution, -d))).wins)
      return d - 1;
  }
  return kFarthest;
}

double ShiftTolerance(const LevelShape& shape, const std::vector<Vec>& solution, int atMost) {
  auto wins = [&](Vec shift) {
    std::vector<Vec> moved = solution;
    for (Vec& p : moved) p = p + shift;
    return Judge(shape, CaptureStroke(moved)).wins;
  };
  // The least over the directions: a direction that still wins at the least so far cannot lower
  // it, so most directions cost one test; the others search below it by halves.
  int least = atMost;
  for (int k = 0; k < kShiftDirections; ++k) {
    const Vec direction = Polar({0, 0}, 1, 360.0 * k / kShiftDirections);
    if (wins(direction * least)) continue;
    // Halving down to neighbouring whole pixels: from 30 it tests 15, then 22 or 7. The unshifted
    // stroke is taken to win without a test, and a direction is assumed to change from winning to
    // losing once.
    int lo = 0, hi = least;  // lo wins, hi loses
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      (wins(direction * mid) ? lo : hi) = mid;
    }
    least = lo;
  }
  return least;
}

double MinSidewaysTolerance(int number) {
  const double t = double(number - 1) / (kLevelCount - 1);
  // From 25 px on the first level down evenly to 18 px on the last.
  return 25 - 7 * t;
}

Difficulty DifficultyFor(int number, double strokeLength, bool closed) {
  double t = double(number - 1) / (kLevelCount - 1);
  Difficulty d;
  // From 110 on the first level to 50 on the last; the radius below follows from 44 to 20.
  d.bandWidth = std::round(110 - 60 * t);
  d.checkpointRadius = std::round(d.bandWidth * 0.4);  // BuildLevel may narrow it further
  if (number <= 2) {
    d.checkpoints = 1;
  } else {
    // Later levels and longer strokes get more: halfway through the levels, a stroke of 800 gives
    // 2 + round(1.5 + 1) = 5.
    d.checkpoints = std::clamp(2 + static_cast<int>(std::round(3 * t + strokeLength / 800)), 2, 6);
    // A loop has no ends to hold it, so it gets at least four around it.
    if (closed) d.checkpoints = std::max(d.checkpoints, 4);
  }
  // A stroke of 700 gives 5. ChooseHintDots uses this count only when the stroke's own corners do
  // not serve.
  d.hintDots = std::clamp(3 + static_cast<int>(std::round(strokeLength / 350)), 3, 6);
  return d;
}

Level BuildLevel(const LevelPlan& plan) {
  Level level;
  level.plan = plan;
  // Seeded from the motif and the number, so a plan gives the same level on each run. Compose and
  // later WinOverlaySvg draw from this one generator, so an extra draw between them would change
  // the win picture.
  Rng rng(Seed(plan.motif->name, plan.number));
  Canvas canvas(plan.part);
  Placement place = Compose(canvas, *plan.motif, rng);
  Require(canvas.solution().has_value(), level, "the motif drew no such part");
  const Path& solutionInPicture = *canvas.solution();

  // The stroke in level space.
  auto lines = solutionInPicture.Flatten(1);
  Require(lines.size() == 1, level, "a missing part must be one stroke");
  std::vector<Vec> stroke;
  for (Vec p : lines.front()) stroke.push_back(PictureToLevel(p));
  // Keeps just the end points of the segments, curves included, because only Nodes is read from
  // it. Lengths and distances come from the flattened stroke instead.
  Path solutionInLevel;
  for (const Path::Seg& s : solutionInPicture.segs()) {
    if (s.op != Path::Op::Close) solutionInLevel.LineTo(PictureToLevel(s.p));
  }
  // Closing it lets Nodes drop an end point that repeats the start.
  if (solutionInPicture.closed()) solutionInLevel.Close();
  level.closed = solutionInPicture.closed();
  level.length = PolylineLength(stroke);
  level.difficulty = DifficultyFor(plan.number, level.length, level.closed);
  level.solution = Round1(ChordSample(stroke, kSolutionSpacing));

  level.shape.band = Round1(Resample(stroke, kBandSpacing));
  level.shape.bandWidth = level.difficulty.bandWidth;
  // This must follow the steps above: the search reads the length, the closed flag, the
  // difficulty, the solution and the band, and it may change the difficulty.
  ChooseForgivingCheckpoints(level, stroke);
  level.hintDots =
      Round1(ChooseHintDots(solutionInLevel, stroke, level.closed, level.difficulty.hintDots));
  level.focus = Round1(PictureToLevel(place.centre));

  // The way round all markers, including the return from the last to the first. 960 px gives a
  // time of 3, and the result stays between 2 and 5.
  double loop = 0;
  for (size_t i = 0; i < level.hintDots.size(); ++i) {
    loop += (level.hintDots[(i + 1) % level.hintDots.size()] - level.hintDots[i]).Length();
  }
  level.tutorialTime = std::clamp(Round1(loop / 320), 2.0, 5.0);

  // The rules every level keeps.
  StrokeResult replay = Judge(level.shape, CaptureStroke(level.solution));
  // Stricter than winning: every captured sample of the solution has to lie inside the band as
  // well.
  Require(replay.wins && replay.inside == replay.samples, level,
          "the solution stroke does not win");
  // Tested again on the final shape, since the search lets the least radius through without it.
  Require(HalfStrokesLose(level.shape, stroke, level.closed), level, "half of the stroke wins");
  level.tolerance = SidewaysTolerance(level.shape, level.solution);
  Require(level.tolerance >= MinSidewaysTolerance(plan.number), level,
          "a stroke " + std::to_string(int(level.tolerance) + 1) + " px off its line loses");
  level.shiftTolerance = ShiftTolerance(level.shape, level.solution);
  Require(level.shiftTolerance >= MinSidewaysTolerance(plan.number), level,
          "the stroke shifted " + std::to_string(int(level.shiftTolerance) + 1) + " px loses");
  double x0, y0, x1, y1;
  canvas.Bounds(x0, y0, x1, y1);
  // The drawing may stick out by one pixel; the band's points below get no such margin.
  Require(x0 >= -1 && y0 >= -1 && x1 <= kPictureWidth + 1 && y1 <= kPictureHeight + 1, level,
          "the picture leaves its frame");
  for (Vec p : level.shape.band) {
    Vec q = LevelToPicture(p);
    Require(q.x >= 0 && q.y >= 0 && q.x <= kPictureWidth && q.y <= kPictureHeight, level,
            "the stroke leaves the picture");
  }
  // Comes after the checkpoints are final, because each stroke is kept only if it loses on this
  // very shape.
  level.careless = CarelessStrokes(level);

  level.beforeSvg = canvas.Svg(Show::Before, 0, 0, kPictureWidth, kPictureHeight);
  level.afterSvg = canvas.Svg(Show::After, 0, 0, kPictureWidth, kPictureHeight);
  std::vector<Vec> spots;
  // The markers were rounded in level space and go back to picture space for the overlay, which is
  // drawn over the same frame.
  for (Vec dot : level.hintDots) spots.push_back(LevelToPicture(dot));
  level.winSvg = WinOverlaySvg(solutionInPicture, spots, kPictureWidth, kPictureHeight, rng);
  // A square around the drawing with 8 px to spare on each side of its longer dimension: bounds of
  // 300 x 200 give a square of 316 with the same centre.
  double side = std::max(x1 - x0, y1 - y0) + 16;
  level.itemSvg = canvas.Svg(Show::After, (x0 + x1 - side) / 2, (y0 + y1 - side) / 2, side, side);
  // Written last, as the template takes in the tolerances, the careless strokes and the tutorial
  // time set above.
  level.templateJson = WriteJson(TemplateJson(level));
  return level;
}

}  // namespace levelgen
