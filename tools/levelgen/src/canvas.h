#pragma once
// A picture being drawn in two states at once: the unsolved picture (without the missing part)
// and the solved one (with the missing part as a clean ink line). Motifs draw in their own
// space under a stack of transforms; everything is stored in picture space.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geometry.h"
#include "style.h"

namespace levelgen {

enum class Show { Both, Before, After };

struct Element {
  std::string d;  // SVG path data in picture space
  std::string fill = "none";
  std::string stroke = "none";
  double width = 0;
  double opacity = 1;
  Show show = Show::Both;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounds in picture space, stroke included
};

class Canvas {
 public:
  // `missing` is the index of the part left out of the unsolved picture (-1: none).
  explicit Canvas(int missing) : missing_(missing) {}

  void Push(const Xform& x);
  void Pop();
  // Multiplies every line width from now on (for small pictures such as icons).
  void SetWidthScale(double s) { widthScale_ = s; }

  void Fill(const Path& p, const std::string& colour);  // flat fill with an ink outline
  void Flat(const Path& p, const std::string& colour, double opacity = 1);  // no outline
  void Line(const Path& p, double width = kLine);
  void Stroke(const Path& p, const std::string& colour, double width, double opacity = 1);
  void Shine(const Path& p);  // a soft white highlight
  void Shade(const Path& p);  // a soft ink shadow

  // A part that can be the missing one. When `index` is the missing part, `stroke` becomes the
  // solution: the solved picture shows it as an ink line, the unsolved one shows nothing.
  // Otherwise `normal` draws the part (by default the stroke as an ordinary ink line).
  void Part(int index, const Path& stroke, const std::function<void()>& normal = {});
  bool IsMissing(int index) const { return index == missing_; }
  // A filled shape that is part `index` (a loop): drawn with its ink outline; when missing, the
  // solved picture shows its fill under the ink line and the unsolved one shows nothing.
  void FilledPart(int index, const Path& shape, const std::string& colour,
                  const std::function<void()>& details = {});
  // A part whose look is no line (a band of colour): when missing, the solved picture draws it
  // with `normal` instead of the ink line; `stroke` is still the solution.
  void PartAsDrawn(int index, const Path& stroke, const std::function<void()>& normal);
  // Drawing that belongs to part `index` (its fill, its decorations): left out of the unsolved
  // picture together with the part, kept in the solved one.
  void PartDetail(int index, const std::function<void()>& draw);

  const std::optional<Path>& solution() const { return solution_; }
  const std::vector<Element>& elements() const { return elements_; }
  // The picture as an SVG document with the given view box (x, y, width, height).
  std::string Svg(Show which, double vx, double vy, double vw, double vh) const;
  // Bounds of everything the solved picture shows.
  void Bounds(double& x0, double& y0, double& x1, double& y1) const;

 private:
  Xform current() const { return stack_.empty() ? Xform{} : stack_.back(); }
  void Add(const Path& p, const std::string& fill, const std::string& stroke, double width,
           double opacity = 1, Show show = Show::Both);

  int missing_;
  double widthScale_ = 1;
  Show show_ = Show::Both;  // where drawing goes that names no picture of its own
  std::vector<Xform> stack_;
  std::vector<Element> elements_;
  std::optional<Path> solution_;
};

}  // namespace levelgen
