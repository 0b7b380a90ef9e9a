#pragma once
// Plane geometry for the pictures: points, similarity transforms and paths made of lines and
// cubic curves that can be written as SVG and flattened into polylines. Picture space is SVG
// space: x right, y down, angles in degrees measured from +x towards +y (clockwise on screen).
#include <cmath>
#include <string>
#include <vector>

namespace levelgen {

struct Vec {
  double x = 0, y = 0;
  constexpr Vec() = default;
  constexpr Vec(double x_, double y_) : x(x_), y(y_) {}
  constexpr Vec operator+(Vec o) const { return {x + o.x, y + o.y}; }
  constexpr Vec operator-(Vec o) const { return {x - o.x, y - o.y}; }
  constexpr Vec operator*(double s) const { return {x * s, y * s}; }
  constexpr Vec operator/(double s) const { return {x / s, y / s}; }
  constexpr Vec operator-() const { return {-x, -y}; }
  constexpr bool operator==(const Vec&) const = default;
  constexpr double Dot(Vec o) const { return x * o.x + y * o.y; }
  constexpr double Cross(Vec o) const { return x * o.y - y * o.x; }
  double Length() const { return std::sqrt(x * x + y * y); }
  Vec Normalized() const;
  constexpr Vec Perp() const { return {-y, x}; }  // a quarter turn
};

constexpr double kPi = 3.14159265358979323846;
Vec Lerp(Vec a, Vec b, double t);
// The point at `degrees` on a circle or an axis-aligned ellipse.
Vec Polar(Vec centre, double radius, double degrees);
Vec OnEllipse(Vec centre, double rx, double ry, double degrees);

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Xform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Xform Translate(Vec t);
  static Xform Scale(double sx, double sy);
  static Xform Rotate(double degrees, Vec pivot = {});
  static Xform MirrorX(double axisX = 0);
  Xform operator*(const Xform& o) const;  // this applied after o
  Vec Apply(Vec p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  double LinearScale() const { return std::sqrt(std::abs(a * d - b * c)); }
};

class Path {
 public:
  enum class Op { Move, Line, Cubic, Close };
  struct Seg {
    Op op;
    Vec c1, c2, p;
  };

  Path& MoveTo(Vec p);
  Path& LineTo(Vec p);
  Path& CubicTo(Vec c1, Vec c2, Vec p);
  Path& QuadTo(Vec c, Vec p);
  // An arc of a circle or ellipse from a0 to a1 degrees (a1 < a0 runs the other way). Joins the
  // current point with a line when there is one, else starts a new subpath at the arc's start.
  Path& Arc(Vec centre, double r, double a0, double a1);
  Path& EllipseArc(Vec centre, double rx, double ry, double a0, double a1);
  // A smooth curve through `pts` (Catmull-Rom as cubics), joined like Arc.
  Path& SmoothThrough(const std::vector<Vec>& pts, double tension = 1);
  Path& Close();
  // Appends another path's subpaths as they are.
  Path& Add(const Path& other);

  static Path Circle(Vec c, double r);
  static Path Ellipse(Vec c, double rx, double ry);
  static Path RoundRect(double x, double y, double w, double h, double r);
  static Path Polygon(const std::vector<Vec>& pts);
  static Path Polyline(const std::vector<Vec>& pts);
  static Path Smooth(const std::vector<Vec>& pts, bool closed, double tension = 1);
  // A zig-zag from a to b with n teeth of height amp on the left of the direction a->b.
  static Path ZigZag(Vec a, Vec b, int teeth, double amp);
  // A smooth wave from a to b with n half waves of height amp.
  static Path Wave(Vec a, Vec b, int halfWaves, double amp);

  Path Transformed(const Xform& x) const;
  bool empty() const { return segs_.empty(); }
  bool closed() const;  // the last subpath ends with Close
  const std::vector<Seg>& segs() const { return segs_; }
  // Segment end points of the first subpath, in order (the closing point not repeated).
  std::vector<Vec> Nodes() const;
  // Every subpath as a polyline with chords no longer than `step`; a closed subpath repeats
  // its first point at the end.
  std::vector<std::vector<Vec>> Flatten(double step = 2) const;
  std::string Svg() const;
  // Bounds of every point and control point: min x, min y, max x, max y.
  void Bounds(double& x0, double& y0, double& x1, double& y1) const;

 private:
  bool HasCurrent() const;
  Vec Current() const;
  std::vector<Seg> segs_;
};

// Polyline helpers.
double PolylineLength(const std::vector<Vec>& pts);
// Evenly spaced points along the polyline, never closer than `spacing`, both ends included.
std::vector<Vec> Resample(const std::vector<Vec>& pts, double spacing);
// Points along the polyline, each exactly `spacing` in a straight line from the one before (as a
// finger capture that keeps a point once it is that far away), both ends included.
std::vector<Vec> ChordSample(const std::vector<Vec>& pts, double spacing);
// The point at arc length s (clamped to the ends).
Vec PointAt(const std::vector<Vec>& pts, double s);
// Sum of the absolute turning angles between consecutive chords, in radians.
double TotalTurning(const std::vector<Vec>& pts);
// Distance from p to the segment ab and to a polyline.
double DistanceToSegment(Vec p, Vec a, Vec b);
double DistanceToPolyline(Vec p, const std::vector<Vec>& pts);
// Whether p lies within `radius` of the polyline (stops at the first segment that is close).
bool NearPolyline(Vec p, const std::vector<Vec>& pts, double radius);
// The same, trying the segment ending at point `hint` and the next one first (consecutive samples
// of a stroke lie near the same segments); `hint` becomes the segment found.
bool NearPolyline(Vec p, const std::vector<Vec>& pts, double radius, size_t& hint);

// Numbers as the files write them: at most `decimals` decimals, no trailing zeros, never "-0".
std::string Num(double v, int decimals = 1);

}  // namespace levelgen
