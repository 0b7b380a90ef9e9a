/*
 * Records shapes as a flat list of styled paths and writes them out as SVG for the picture before
 * or after its missing part is drawn. Every drawing method ends in Add, which applies the current
 * transform and tags the element with the pictures it belongs to. The part whose index equals
 * missing_ is tagged for the finished picture only, and its stroke is kept as the solution.
 * Elements keep their drawing order, so later ones lie on top.
 */
#include "canvas.h"

#include <algorithm>
#include <limits>

namespace levelgen {

// The new transform is combined with the current one before it is stored, so nested pushes add up
// and Pop only has to drop the top entry.
void Canvas::Push(const Xform& x) { stack_.push_back(current() * x); }

void Canvas::Pop() {
  if (!stack_.empty()) stack_.pop_back();
}

void Canvas::Add(const Path& p, const std::string& fill, const std::string& stroke, double width,
                 double opacity, Show show) {
  Element e;
  // An explicit `show` wins; the value Both means the mode PartDetail has set in show_.
  e.fill = fill, e.stroke = stroke, e.width = width * widthScale_, e.opacity = opacity,
  e.show = show == Show::Both ? show_ : show;
  Path placed = p.Transformed(current());
  e.d = placed.Svg();
  placed.Bounds(e.x0, e.y0, e.x1, e.y1);
  // A stroke spreads half its width to each side of the path, so a width of 4 widens the box by 2
  // all round.
  double half = e.stroke == "none" ? 0 : e.width / 2;
  e.x0 -= half, e.y0 -= half, e.x1 += half, e.y1 += half;
  elements_.push_back(std::move(e));
}

void Canvas::Fill(const Path& p, const std::string& colour) { Add(p, colour, kInk, kOutline); }

void Canvas::Flat(const Path& p, const std::string& colour, double opacity) {
  Add(p, colour, "none", 0, opacity);
}

void Canvas::Line(const Path& p, double width) { Add(p, "none", kInk, width); }

void Canvas::Stroke(const Path& p, const std::string& colour, double width, double opacity) {
  Add(p, "none", colour, width, opacity);
}

void Canvas::Shine(const Path& p) { Flat(p, kWhite, 0.45); }

void Canvas::Shade(const Path& p) { Flat(p, kInk, 0.13); }

// Other parts are drawn normally, by the callback or else as a plain line. For the missing part
// the callback is not called: only the stroke is drawn, and only in the finished picture.
void Canvas::Part(int index, const Path& stroke, const std::function<void()>& normal) {
  if (index != missing_) {
    if (normal) {
      normal();
    } else {
      Line(stroke);
    }
    return;
  }
  // Stored under the same transform as the drawn stroke, so the two coincide.
  solution_ = stroke.Transformed(current());
  Add(stroke, "none", kInk, kStroke, 1, Show::After);
}

void Canvas::FilledPart(int index, const Path& shape, const std::string& colour,
                        const std::function<void()>& details) {
  if (index != missing_) {
    Fill(shape, colour);
    if (details) details();
    return;
  }
  // The fill goes in first without an outline; Part then lays the outline over it and records it
  // as the solution.
  PartDetail(index, [&] {
    Flat(shape, colour);
    if (details) details();
  });
  Part(index, shape);
}

// Keeps the part's usual look in the finished picture instead of a single stroke. `normal` must be
// set, as it is called without a check.
void Canvas::PartAsDrawn(int index, const Path& stroke, const std::function<void()>& normal) {
  if (index == missing_) solution_ = stroke.Transformed(current());
  PartDetail(index, normal);
}

void Canvas::PartDetail(int index, const std::function<void()>& draw) {
  // Saved and restored so that calls can nest: a part that is not missing, drawn inside the
  // missing one, stays in the finished picture only.
  Show outer = show_;
  if (index == missing_) show_ = Show::After;
  draw();
  show_ = outer;
}

std::string Canvas::Svg(Show which, double vx, double vy, double vw, double vh) const {
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(vw) +
                    "\" height=\"" + Num(vh) + "\" viewBox=\"" + Num(vx) + " " + Num(vy) + " " +
                    Num(vw) + " " + Num(vh) + "\">\n";
  out += "<g stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  for (const Element& e : elements_) {
    // Elements tagged Both appear in either picture, the others only in their own.
    if (e.show != Show::Both && e.show != which) continue;
    out += "<path d=\"" + e.d + "\" fill=\"" + e.fill + "\"";
    if (e.stroke != "none")
      out += " stroke=\"" + e.stroke + "\" stroke-width=\"" + Num(e.width) + "\"";
    if (e.opacity < 1) out += " opacity=\"" + Num(e.opacity, 2) + "\"";
    out += "/>\n";
  }
  out += "</g>\n</svg>\n";
  return out;
}

// Measures the finished picture, so elements shown only before are skipped. With nothing to
// measure the box stays inside out, x0 above x1, which callers must expect.
void Canvas::Bounds(double& x0, double& y0, double& x1, double& y1) const {
  x0 = y0 = std::numeric_limits<double>::max();
  x1 = y1 = std::numeric_limits<double>::lowest();
  for (const Element& e : elements_) {
    if (e.show == Show::Before) continue;
    x0 = std::min(x0, e.x0), y0 = std::min(y0, e.y0);
    x1 = std::max(x1, e.x1), y1 = std::max(y1, e.y1);
  }
}

}  // namespace levelgen
