#include "win_art.h"

#include "canvas.h"
#include "kit.h"

namespace levelgen {

namespace {

constexpr double kGlowWidth = 18;  // the soft ring
constexpr double kCoreWidth = 5;   // its bright middle
constexpr double kGap = 4;         // clear space between the drawn line and the ring
constexpr double kHaloDistance = kStroke / 2 + kGap + kGlowWidth / 2;

// The polyline without repeated points.
std::vector<Vec> Distinct(const std::vector<Vec>& pts) {
  std::vector<Vec> out;
  for (Vec p : pts)
    if (out.empty() || (p - out.back()).Length() > 1e-6) out.push_back(p);
  return out;
}

// Every third point of a run and its last one: the ring needs no finer chords.
std::vector<Vec> Thinned(const std::vector<Vec>& run) {
  std::vector<Vec> out;
  for (size_t i = 0; i < run.size(); i += 3) out.push_back(run[i]);
  if ((run.size() - 1) % 3 != 0) out.push_back(run.back());
  return out;
}

// A twinkle near `around`, clear of the drawn line and inside the picture; none when every
// try falls on the line.
bool PlaceTwinkle(const std::vector<Vec>& line, Vec around, double size, double reach, double width,
                  double height, Rng& rng, Vec& at) {
  for (int attempt = 0; attempt < 12; ++attempt) {
    double radius = reach * (1 + attempt * 0.15);
    Vec candidate = Polar(around, radius, rng.Uniform(0, 360));
    bool inside = candidate.x >= size && candidate.y >= size && candidate.x <= width - size &&
                  candidate.y <= height - size;
    if (inside && DistanceToPolyline(candidate, line) >= kHaloDistance + kGlowWidth / 2 + size) {
      at = candidate;
      return true;
    }
  }
  return false;
}

void Twinkle(Canvas& c, Vec at, double size, const char* colour) {
  c.Flat(Sparkle(at, size), colour);
  c.Flat(Sparkle(at, size * 0.45), kWhite);
}

}  // namespace

std::vector<std::vector<Vec>> HaloAround(const std::vector<Vec>& input, double distance) {
  std::vector<Vec> pts = Distinct(input);
  std::vector<std::vector<Vec>> runs;
  if (pts.size() < 2) return runs;
  const bool closed = pts.size() > 2 && (pts.front() - pts.back()).Length() < 1e-6;
  if (closed) pts.pop_back();
  const size_t n = pts.size();
  auto normal = [&](size_t i) {
    Vec before = i > 0 ? pts[i - 1] : closed ? pts[n - 1] : pts[0];
    Vec after = i + 1 < n ? pts[i + 1] : closed ? pts[0] : pts[n - 1];
    return (after - before).Normalized().Perp();
  };

  // The outline as one or two loops of candidate points.
  std::vector<std::vector<Vec>> loops(1);
  for (size_t i = 0; i < n; ++i) loops[0].push_back(pts[i] + normal(i) * distance);
  if (closed) {
    loops.emplace_back();
    for (size_t i = n; i-- > 0;) loops[1].push_back(pts[i] - normal(i) * distance);
  } else {
    auto end = [&](Vec at, Vec side, Vec ahead) {
      for (int k = 1; k < 12; ++k) {
        double a = kPi * k / 12;
        loops[0].push_back(at + (side * std::cos(a) + ahead * std::sin(a)) * distance);
      }
    };
    Vec tEnd = (pts[n - 1] - pts[n - 2]).Normalized(), tStart = (pts[1] - pts[0]).Normalized();
    end(pts[n - 1], tEnd.Perp(), tEnd);
    for (size_t i = n; i-- > 0;) loops[0].push_back(pts[i] - normal(i) * distance);
    end(pts[0], -tStart.Perp(), -tStart);
  }

  // Split each loop where it comes too close to the line.
  for (const std::vector<Vec>& loop : loops) {
    std::vector<bool> keep(loop.size());
    for (size_t i = 0; i < loop.size(); ++i)
      keep[i] = DistanceToPolyline(loop[i], input) >= distance - 1;
    size_t first = 0;
    while (first < loop.size() && keep[first]) ++first;
    if (first == loop.size()) {  // whole: a closed ring
      std::vector<Vec> ring = loop;
      ring.push_back(loop.front());
      runs.push_back(std::move(ring));
      continue;
    }
    // Walk once around from a dropped point so that a run may wrap past the loop's start.
    std::vector<Vec> run;
    for (size_t k = 1; k <= loop.size(); ++k) {
      size_t i = (first + k) % loop.size();
      if (keep[i]) {
        run.push_back(loop[i]);
      } else if (!run.empty()) {
        if (run.size() > 1) runs.push_back(std::move(run));
        run.clear();
      }
    }
    if (run.size() > 1) runs.push_back(std::move(run));
  }
  return runs;
}

std::string WinOverlaySvg(const Path& solution, const std::vector<Vec>& spots, double width,
                          double height, Rng& rng) {
  Canvas c(-1);
  const std::vector<Vec> line = solution.Flatten(2).front();
  for (const std::vector<Vec>& run : HaloAround(line, kHaloDistance)) {
    Path ring = Path::Polyline(Thinned(run));
    c.Stroke(ring, "#fff3a6", kGlowWidth, 0.8);
    c.Stroke(ring, "#ffc93c", kCoreWidth, 0.9);
  }
  for (Vec spot : spots) {
    double size = rng.Uniform(14, 22);
    Vec at;
    if (PlaceTwinkle(line, spot, size, kHaloDistance + 30, width, height, rng, at))
      Twinkle(c, at, size, "#ffc93c");
  }
  for (int i = 0; i < 4; ++i) {
    Vec around = OnEllipse({width / 2, height / 2}, 270, 300, 45 + 90 * i + rng.Uniform(-15, 15));
    double size = rng.Uniform(16, 26);
    Vec at;
    if (PlaceTwinkle(line, around, size, 12, width, height, rng, at))
      Twinkle(c, at, size, "#ffd75e");
  }
  return c.Svg(Show::Both, 0, 0, width, height);
}

}  // namespace levelgen
