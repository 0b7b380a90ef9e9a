/*
 * Supplies reusable shapes and small face details for motifs. The shape functions only return
 * closed paths and leave colour and outline to the caller, while the others draw straight onto the
 * canvas in its current transform. Sizes inside each detail are fractions of the radius or width
 * passed in, so a detail keeps its proportions at any size.
 */
#include "kit.h"

namespace levelgen {

// Tips and notches alternate: 5 points give 10 vertices 36 degrees apart. Rotation 0 puts the
// first tip to the right, -90 puts it at the top.
Path Star(Vec centre, double outer, double inner, int points, double rotationDegrees) {
  std::vector<Vec> pts;
  for (int i = 0; i < points * 2; ++i) {
    double a = rotationDegrees + 180.0 * i / points;
    pts.push_back(Polar(centre, i % 2 == 0 ? outer : inner, a));
  }
  return Path::Polygon(pts);
}

Path Sparkle(Vec centre, double size) {
  Path p;
  // Control points this close to the centre pull the four sides inwards, leaving thin tips.
  double k = size * 0.18;
  Vec n{centre.x, centre.y - size}, e{centre.x + size, centre.y};
  Vec s{centre.x, centre.y + size}, w{centre.x - size, centre.y};
  p.MoveTo(n).QuadTo(centre + Vec{k, -k}, e).QuadTo(centre + Vec{k, k}, s);
  p.QuadTo(centre + Vec{-k, k}, w).QuadTo(centre + Vec{-k, -k}, n);
  return p.Close();
}

Path LeafShape(Vec base, Vec tip, double width) {
  Vec d = tip - base, n = d.Normalized().Perp() * width;
  Path p;
  p.MoveTo(base);
  p.CubicTo(base + d * 0.25 + n, base + d * 0.75 + n * 0.8, tip);
  p.CubicTo(base + d * 0.75 - n * 0.8, base + d * 0.25 - n, base);
  return p.Close();
}

Path Heart(Vec c, double s) {
  Path p;
  Vec bottom{c.x, c.y + s * 0.95};
  p.MoveTo(bottom);
  p.CubicTo({c.x - s * 0.55, c.y + s * 0.55}, {c.x - s * 1.15, c.y + s * 0.05},
            {c.x - s * 0.95, c.y - s * 0.4});
  p.CubicTo({c.x - s * 0.8, c.y - s * 0.95}, {c.x - s * 0.15, c.y - s * 1.0},
            {c.x, c.y - s * 0.45});
  p.CubicTo({c.x + s * 0.15, c.y - s * 1.0}, {c.x + s * 0.8, c.y - s * 0.95},
            {c.x + s * 0.95, c.y - s * 0.4});
  p.CubicTo({c.x + s * 1.15, c.y + s * 0.05}, {c.x + s * 0.55, c.y + s * 0.55}, bottom);
  return p.Close();
}

// Each bump starts and ends on the ellipse, so neighbours meet in a notch there. Equal handles of
// 0.9 * depth lift its middle by about 0.68 * depth above the chord.
Path Bumpy(Vec centre, double rx, double ry, int bumps, double depth) {
  Path p;
  for (int i = 0; i < bumps; ++i) {
    double a0 = -90 + 360.0 * i / bumps, a1 = -90 + 360.0 * (i + 1) / bumps;
    Vec p0 = OnEllipse(centre, rx, ry, a0), p1 = OnEllipse(centre, rx, ry, a1);
    Vec mid = OnEllipse(centre, rx + depth, ry + depth, (a0 + a1) / 2);
    Vec out = (mid - centre).Normalized() * depth * 0.9;
    if (i == 0) p.MoveTo(p0);
    p.CubicTo(p0 + out, p1 + out, p1);
  }
  return p.Close();
}

void DotEye(Canvas& c, Vec at, double r) {
  c.Flat(Path::Circle(at, r), kInk);
  c.Flat(Path::Circle(at + Vec{-r * 0.35, -r * 0.35}, r * 0.32), kWhite);
}

void RoundEye(Canvas& c, Vec at, double r, Vec look) {
  c.Fill(Path::Circle(at, r), kWhite);
  // `look` is expected to have a length of at most 1: the pupil then reaches 0.35 r + 0.5 r = 0.85
  // r and stays within the white.
  Vec pupil = at + look * (r * 0.35);
  c.Flat(Path::Circle(pupil, r * 0.5), kInk);
  c.Flat(Path::Circle(pupil + Vec{-r * 0.18, -r * 0.18}, r * 0.16), kWhite);
}

void Smile(Canvas& c, Vec centre, double halfWidth, double depth, double width) {
  Path p;
  // A quadratic passes halfway to its control point at the middle, so doubling the depth here
  // makes the mouth exactly `depth` deep.
  p.MoveTo(centre + Vec{-halfWidth, 0})
      .QuadTo(centre + Vec{0, depth * 2}, centre + Vec{halfWidth, 0});
  c.Line(p, width);
}

void Cheek(Canvas& c, Vec at, double rx) {
  c.Flat(Path::Ellipse(at, rx, rx * 0.6), "#ff8fa3", 0.5);
}

void GroundShadow(Canvas& c, Vec centre, double rx, double ry) {
  c.Shade(Path::Ellipse(centre, rx, ry));
}

}  // namespace levelgen
