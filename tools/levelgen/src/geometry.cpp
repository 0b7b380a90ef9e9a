/*
 * Builds paths as lists of move, line, cubic and close segments, turns them into SVG text or
 * polylines, and measures and samples those polylines. Arcs, waves and smooth curves become cubics
 * as they are added, so transforming, flattening and writing deal with four segment kinds only.
 * The builder methods share the segment list: its last entry decides, through HasCurrent, whether
 * the next piece continues a subpath or starts one. The free functions at the end take plain point
 * lists, such as those Flatten returns, and keep no state of their own.
 */
#include "geometry.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace levelgen {

// A zero vector stays zero instead of dividing by zero, so an offset built from it simply
// vanishes.
Vec Vec::Normalized() const {
  double len = Length();
  return len > 0 ? *this / len : Vec{};
}

Vec Lerp(Vec a, Vec b, double t) { return a + (b - a) * t; }

Vec Polar(Vec centre, double radius, double degrees) {
  return OnEllipse(centre, radius, radius, degrees);
}

Vec OnEllipse(Vec centre, double rx, double ry, double degrees) {
  double t = degrees * kPi / 180;
  return {centre.x + rx * std::cos(t), centre.y + ry * std::sin(t)};
}

Xform Xform::Translate(Vec t) { return {1, 0, 0, 1, t.x, t.y}; }
Xform Xform::Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
Xform Xform::Rotate(double degrees, Vec pivot) {
  double t = degrees * kPi / 180, cs = std::cos(t), sn = std::sin(t);
  Xform r{cs, sn, -sn, cs, 0, 0};
  // Read from right to left: the pivot moves to the origin, the turn happens there, and the pivot
  // moves back.
  return Translate(pivot) * r * Translate(-pivot);
}
// x becomes 2 * axisX - x: with the axis at 100, x = 30 lands on 170.
Xform Xform::MirrorX(double axisX) { return {-1, 0, 0, 1, 2 * axisX, 0}; }

// The translation of o passes through this transform's linear part before tx and ty are added, so
// swapping the factors gives another result.
Xform Xform::operator*(const Xform& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

// After a Close there is no point to join, so the next line or arc opens a new subpath.
bool Path::HasCurrent() const { return !segs_.empty() && segs_.back().op != Op::Close; }

Vec Path::Current() const {
  if (segs_.empty()) return {};
  if (segs_.back().op != Op::Close) return segs_.back().p;
  // After a Close the pen is back at the start of that subpath.
  for (auto it = segs_.rbegin(); it != segs_.rend(); ++it) {
    if (it->op == Op::Move) return it->p;
  }
  return {};
}

Path& Path::MoveTo(Vec p) {
  segs_.push_back({Op::Move, {}, {}, p});
  return *this;
}
Path& Path::LineTo(Vec p) {
  // The first point turns into the move, which lets Polyline pass every point through here.
  if (!HasCurrent()) return MoveTo(p);
  segs_.push_back({Op::Line, {}, {}, p});
  return *this;
}
Path& Path::CubicTo(Vec c1, Vec c2, Vec p) {
  // With nothing to start from, the curve starts at its own first control point; Flatten relies on
  // each subpath beginning with a Move.
  if (!HasCurrent()) MoveTo(c1);
  segs_.push_back({Op::Cubic, c1, c2, p});
  return *this;
}
Path& Path::QuadTo(Vec c, Vec p) {
  Vec p0 = HasCurrent() ? Current() : c;
  // The same curve as a cubic: each control point lies two thirds of the way from an end to c.
  // Ends at x = 0 and 60 with c at 30 give control points at 20 and 40.
  return CubicTo(p0 + (c - p0) * (2.0 / 3), p + (c - p) * (2.0 / 3), p);
}

Path& Path::Arc(Vec centre, double r, double a0, double a1) {
  return EllipseArc(centre, r, r, a0, a1);
}

Path& Path::EllipseArc(Vec centre, double rx, double ry, double a0, double a1) {
  Vec start = OnEllipse(centre, rx, ry, a0);
  if (HasCurrent()) {
    // A gap this small counts as joined, so arcs that already meet get no zero-length line between
    // them.
    if ((Current() - start).Length() > 1e-6) LineTo(start);
  } else {
    MoveTo(start);
  }
  // One cubic follows at most a quarter turn closely, so longer arcs are split: 100 degrees gives
  // 2 pieces, 360 gives 4. The 1e-9 keeps a rounding excess from adding a piece.
  int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(a1 - a0) / 90 - 1e-9)));
  double step = (a1 - a0) / pieces;
  // Handle length on the unit circle, about 0.552 for a quarter turn. A negative step makes k
  // negative, which points the handles the other way for an arc that runs backwards.
  double k = 4.0 / 3 * std::tan(step * kPi / 180 / 4);
  for (int i = 0; i < pieces; ++i) {
    double t0 = (a0 + step * i) * kPi / 180, t1 = (a0 + step * (i + 1)) * kPi / 180;
    Vec p0{std::cos(t0), std::sin(t0)}, p1{std::cos(t1), std::sin(t1)};
    Vec c1 = p0 + Vec{-p0.y, p0.x} * k, c2 = p1 - Vec{-p1.y, p1.x} * k;
    auto place = [&](Vec u) { return Vec{centre.x + rx * u.x, centre.y + ry * u.y}; };
    segs_.push_back({Op::Cubic, place(c1), place(c2), place(p1)});
  }
  return *this;
}

Path& Path::SmoothThrough(const std::vector<Vec>& pts, double tension) {
  if (pts.empty()) return *this;
  if (HasCurrent()) {
    if ((Current() - pts.front()).Length() > 1e-6) LineTo(pts.front());
  } else {
    MoveTo(pts.front());
  }
  size_t n = pts.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    Vec p0 = pts[i == 0 ? 0 : i - 1], p1 = pts[i], p2 = pts[i + 1];
    // At the ends the missing neighbour is replaced by the end point itself, so the curve leaves
    // and arrives along its first and last chords.
    Vec p3 = pts[std::min(n - 1, i + 2)];
    // Each handle is parallel to the chord between the neighbours of its point. A tension of 0
    // puts the handles on the points and gives straight lines.
    segs_.push_back(
        {Op::Cubic, p1 + (p2 - p0) * (tension / 6), p2 - (p3 - p1) * (tension / 6), p2});
  }
  return *this;
}

Path& Path::Close() {
  // Closing an empty or already closed path adds nothing.
  if (HasCurrent()) segs_.push_back({Op::Close, {}, {}, {}});
  return *this;
}

// The other path must not be this one: a vector cannot insert a range of its own elements.
Path& Path::Add(const Path& other) {
  segs_.insert(segs_.end(), other.segs_.begin(), other.segs_.end());
  return *this;
}

Path Path::Circle(Vec c, double r) { return Ellipse(c, r, r); }

Path Path::Ellipse(Vec c, double rx, double ry) {
  Path p;
  // Starts at the top and makes one full turn in four quarters, so Nodes gives the top, right,
  // bottom and left points.
  p.EllipseArc(c, rx, ry, -90, 270);
  return p.Close();
}

Path Path::RoundRect(double x, double y, double w, double h, double r) {
  // The corners can take up half of the shorter side at most: r = 30 on a 100 x 40 box becomes 20.
  r = std::min({r, w / 2, h / 2});
  Path p;
  if (r <= 0) return Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
  // The straight sides are not drawn here: each arc joins the one before with a line, and Close
  // adds the last side.
  p.Arc({x + w - r, y + r}, r, -90, 0);
  p.Arc({x + w - r, y + h - r}, r, 0, 90);
  p.Arc({x + r, y + h - r}, r, 90, 180);
  p.Arc({x + r, y + r}, r, 180, 270);
  return p.Close();
}

Path Path::Polygon(const std::vector<Vec>& pts) { return Polyline(pts).Close(); }

Path Path::Polyline(const std::vector<Vec>& pts) {
  Path p;
  for (Vec v : pts) p.LineTo(v);
  return p;
}

Path Path::Smooth(const std::vector<Vec>& pts, bool closed, double tension) {
  Path p;
  // Fewer than three points make no loop, so they come back as an open curve even when `closed` is
  // set.
  if (!closed || pts.size() < 3) return p.SmoothThrough(pts, tension);
  size_t n = pts.size();
  p.MoveTo(pts[0]);
  for (size_t i = 0; i < n; ++i) {
    Vec p0 = pts[(i + n - 1) % n], p1 = pts[i], p2 = pts[(i + 1) % n], p3 = pts[(i + 2) % n];
    p.CubicTo(p1 + (p2 - p0) * (tension / 6), p2 - (p3 - p1) * (tension / 6), p2);
  }
  return p.Close();
}

Path Path::ZigZag(Vec a, Vec b, int teeth, double amp) {
  Vec d = b - a, n = d.Normalized().Perp() * amp;
  std::vector<Vec> pts{a};
  for (int i = 0; i < teeth; ++i) {
    // Each tooth peaks halfway through its share and returns to the line: 4 teeth over 80 px peak
    // at 10, 30, 50 and 70.
    pts.push_back(a + d * ((i + 0.5) / teeth) + n);
    pts.push_back(a + d * (double(i + 1) / teeth));
  }
  return Polyline(pts);
}

Path Path::Wave(Vec a, Vec b, int halfWaves, double amp) {
  Vec d = b - a, n = d.Normalized().Perp() * amp;
  std::vector<Vec> pts;
  // Four samples for each half wave put one exactly on every peak, where the sine is 1 or -1. The
  // count must be at least 1, as it is a divisor below.
  int samples = halfWaves * 4;
  for (int i = 0; i <= samples; ++i) {
    double t = double(i) / samples;
    pts.push_back(a + d * t + n * std::sin(t * halfWaves * kPi));
  }
  return Smooth(pts, false);
}

Path Path::Transformed(const Xform& x) const {
  Path out = *this;
  for (Seg& s : out.segs_) {
    s.c1 = x.Apply(s.c1);
    s.c2 = x.Apply(s.c2);
    s.p = x.Apply(s.p);
  }
  return out;
}

bool Path::closed() const { return !segs_.empty() && segs_.back().op == Op::Close; }

std::vector<Vec> Path::Nodes() const {
  std::vector<Vec> nodes;
  for (size_t i = 0; i < segs_.size(); ++i) {
    const Seg& s = segs_[i];
    if (s.op == Op::Close) break;
    if (s.op == Op::Move && i > 0) break;
    nodes.push_back(s.p);
  }
  // A curve that ends where it began, as a circle does, would otherwise count its start twice.
  if (closed() && nodes.size() > 1 && (nodes.back() - nodes.front()).Length() < 1e-6) {
    nodes.pop_back();
  }
  return nodes;
}

std::vector<std::vector<Vec>> Path::Flatten(double step) const {
  std::vector<std::vector<Vec>> out;
  Vec start, cur;
  for (const Seg& s : segs_) {
    switch (s.op) {
      case Op::Move:
        out.push_back({s.p});
        start = cur = s.p;
        break;
      case Op::Line:
        out.back().push_back(s.p);
        cur = s.p;
        break;
      case Op::Cubic: {
        double hull = (s.c1 - cur).Length() + (s.c2 - s.c1).Length() + (s.p - s.c2).Length();
        // The control polygon is never shorter than the curve, so its length sets a sufficient
        // number of pieces: 45 px at step 2 gives 23. Very long curves stop at 400 pieces.
        int n = std::clamp(static_cast<int>(std::ceil(hull / step)), 1, 400);
        for (int i = 1; i <= n; ++i) {
          double t = double(i) / n, u = 1 - t;
          out.back().push_back(cur * (u * u * u) + s.c1 * (3 * u * u * t) + s.c2 * (3 * u * t * t) +
                               s.p * (t * t * t));
        }
        cur = s.p;
        break;
      }
      case Op::Close:
        // The closing side becomes a real chord, so that lengths and distances measured on the
        // polyline include it.
        if ((cur - start).Length() > 1e-9) out.back().push_back(start);
        cur = start;
        break;
    }
  }
  return out;
}

std::string Path::Svg() const {
  std::string d;
  auto pt = [&](Vec v) { d += Num(v.x) + " " + Num(v.y); };
  for (const Seg& s : segs_) {
    if (!d.empty()) d += ' ';
    switch (s.op) {
      case Op::Move:
        d += 'M';
        pt(s.p);
        break;
      case Op::Line:
        d += 'L';
        pt(s.p);
        break;
      case Op::Cubic:
        d += 'C';
        pt(s.c1);
        d += ' ';
        pt(s.c2);
        d += ' ';
        pt(s.p);
        break;
      case Op::Close:
        d += 'Z';
        break;
    }
  }
  return d;
}

void Path::Bounds(double& x0, double& y0, double& x1, double& y1) const {
  // An empty path leaves these inverted limits, with the minimum above the maximum.
  x0 = y0 = std::numeric_limits<double>::max();
  x1 = y1 = std::numeric_limits<double>::lowest();
  auto add = [&](Vec v) {
    x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
    x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
  };
  for (const Seg& s : segs_) {
    if (s.op == Op::Close) continue;
    add(s.p);
    if (s.op == Op::Cubic) add(s.c1), add(s.c2);
  }
}

double PolylineLength(const std::vector<Vec>& pts) {
  double len = 0;
  for (size_t i = 1; i < pts.size(); ++i) len += (pts[i] - pts[i - 1]).Length();
  return len;
}

std::vector<Vec> Resample(const std::vector<Vec>& pts, double spacing) {
  if (pts.size() < 2) return pts;
  double total = PolylineLength(pts);
  // Rounding down widens the gaps instead of narrowing them: 100 px at spacing 8 gives 12 steps of
  // 8.33.
  int n = std::max(1, static_cast<int>(std::floor(total / spacing)));
  std::vector<Vec> out;
  out.reserve(n + 1);
  for (int i = 0; i <= n; ++i) out.push_back(PointAt(pts, total * i / n));
  return out;
}

std::vector<Vec> ChordSample(const std::vector<Vec>& pts, double spacing) {
  if (pts.empty()) return {};
  std::vector<Vec> out{pts.front()};
  for (size_t i = 1; i < pts.size(); ++i) {
    Vec a = pts[i - 1], b = pts[i];
    // Emit every point of segment ab that lies `spacing` from the last point emitted.
    while ((b - out.back()).Length() >= spacing) {
      // Solves |f + d * t| = spacing for the larger root, where the segment leaves the circle
      // around the last point. The search then goes on from the new point along the rest of the
      // segment. The spacing must be positive, or the loop would not end.
      Vec d = b - a, f = a - out.back();
      double qa = d.Dot(d), qb = 2 * f.Dot(d), qc = f.Dot(f) - spacing * spacing;
      double t = (-qb + std::sqrt(std::max(0.0, qb * qb - 4 * qa * qc))) / (2 * qa);
      a = a + d * std::clamp(t, 0.0, 1.0);
      out.push_back(a);
    }
  }
  Vec end = pts.back();
  // A straight 10 px line at spacing 4 gives 0, 4 and 10: the point at 8 moves to the end.
  if (out.size() > 1 && (end - out.back()).Length() < spacing) {
    out.back() = end;  // a short last step: end exactly at the end instead
  } else if ((end - out.back()).Length() > 1e-9) {
    out.push_back(end);
  }
  return out;
}

Vec PointAt(const std::vector<Vec>& pts, double s) {
  if (pts.empty()) return {};
  if (s <= 0) return pts.front();
  for (size_t i = 1; i < pts.size(); ++i) {
    double len = (pts[i] - pts[i - 1]).Length();
    if (s <= len && len > 0) return Lerp(pts[i - 1], pts[i], s / len);
    s -= len;
  }
  return pts.back();
}

double TotalTurning(const std::vector<Vec>& pts) {
  double turning = 0;
  for (size_t i = 2; i < pts.size(); ++i) {
    Vec u = pts[i - 1] - pts[i - 2], v = pts[i] - pts[i - 1];
    if (u.Length() < 1e-9 || v.Length() < 1e-9) continue;
    // Taking the absolute angle makes the two bends of an S add up instead of cancelling. Three
    // sides of a square give pi.
    turning += std::abs(std::atan2(u.Cross(v), u.Dot(v)));
  }
  return turning;
}

double DistanceToSegment(Vec p, Vec a, Vec b) {
  Vec ab = b - a;
  double len2 = ab.Dot(ab);
  // Clamping makes points beyond an end measure to that end, and a segment of no length counts as
  // a point.
  double t = len2 > 0 ? std::clamp((p - a).Dot(ab) / len2, 0.0, 1.0) : 0;
  return (p - (a + ab * t)).Length();
}

double DistanceToPolyline(Vec p, const std::vector<Vec>& pts) {
  if (pts.size() == 1) return (p - pts[0]).Length();
  // An empty list leaves this huge value as the distance.
  double best = std::numeric_limits<double>::max();
  for (size_t i = 1; i < pts.size(); ++i)
    best = std::min(best, DistanceToSegment(p, pts[i - 1], pts[i]));
  return best;
}

bool NearPolyline(Vec p, const std::vector<Vec>& pts, double radius) {
  if (pts.size() == 1) return (p - pts[0]).Length() <= radius;
  for (size_t i = 1; i < pts.size(); ++i) {
    if (DistanceToSegment(p, pts[i - 1], pts[i]) <= radius) return true;
  }
  return false;
}

bool NearPolyline(Vec p, const std::vector<Vec>& pts, double radius, size_t& hint) {
  if (pts.size() < 2) return NearPolyline(p, pts, radius);
  // A hint of 0 or one past the end is skipped by the range test, so a caller may start with 0.
  // The segment found is one that is close enough, not necessarily the nearest.
  for (size_t i : {hint, hint + 1}) {
    if (i >= 1 && i < pts.size() && DistanceToSegment(p, pts[i - 1], pts[i]) <= radius) {
      hint = i;
      return true;
    }
  }
  for (size_t i = 1; i < pts.size(); ++i) {
    if (DistanceToSegment(p, pts[i - 1], pts[i]) <= radius) {
      hint = i;
      return true;
    }
  }
  return false;
}

std::string Num(double v, int decimals) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  // Zeros are trimmed only behind a decimal point; otherwise 100 written without decimals would
  // shrink to 1.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // -0.04 at one decimal prints as "-0.0" and is trimmed to "-0" before it gets here.
  if (s == "-0") s = "0";
  return s;
}

}  // namespace levelgen
