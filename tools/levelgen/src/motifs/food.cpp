// Food: sweets, fruit and snacks.
#include "kit.h"
#include "motif.h"

namespace levelgen {

namespace {

// Draws ten sweets, fruits and snacks and lists them in FoodMotifs. Each function picks colours,
// paints from back to front and passes the shapes named in its entry to the Canvas under their
// list position. A part's path need not be what gets painted: the lollipop's stick is a centre
// line as a path but a rounded bar on screen. Several paths are written out twice, once for the
// part and once inside its callback, and the two copies must stay equal. Spiral samples points
// whose radius and angle both grow evenly, then smooths them into an open curve.
Path Spiral(Vec centre, double r0, double r1, double turns, double startDegrees) {
  std::vector<Vec> pts;
  // Takes 18 samples per turn, about 20 degrees apart, and cuts off the fraction: 2.25 turns give
  // 40 steps and 41 points. Turns must be at least 1/18, because zero steps would make t below 0 /
  // 0.
  int steps = static_cast<int>(turns * 18);
  for (int i = 0; i <= steps; ++i) {
    double t = double(i) / steps;
    pts.push_back(Polar(centre, r0 + (r1 - r0) * t, startDegrees + 360 * turns * t));
  }
  return Path::Smooth(pts, false);
}

void Lollipop(Canvas& c, Rng& r) {
  std::string candy = r.Pick({"#ff6f91", "#ff9f43", "#4ecdc4", "#a66cff", "#ff5e57"});
  GroundShadow(c, {0, 236}, 60);
  Path stick = Path::Polyline({{0, 40}, {0, 228}});
  // The bar starts at y = 30, above the path's 40, so that its top is tucked under the candy,
  // whose lower edge is at -80 + 118 = 38.
  c.Part(0, stick, [&] { c.Fill(Path::RoundRect(-11, 30, 22, 205, 11), "#fff6e6"); });
  c.Fill(Path::Circle({0, -80}, 118), candy);
  c.Flat(Path::Circle({0, -80}, 92), Lighter(candy, 0.3));
  // The swirl's centre line ends at radius 88, within the lighter disc of 92.
  c.Part(1, Spiral({0, -80}, 6, 88, 2.25, 0), [&] {
    c.Stroke(Spiral({0, -80}, 6, 88, 2.25, 0), Darker(candy, 0.15), 14);
  });
  c.Shine(Path::Ellipse({-58, -140}, 22, 13));
  Path bow;
  bow.MoveTo({0, 40}).LineTo({-46, 12}).LineTo({-46, 70}).Close();
  Path bow2;
  bow2.MoveTo({0, 40}).LineTo({46, 12}).LineTo({46, 70}).Close();
  std::string ribbon = r.Pick({"#ffd23f", "#6ab7ff", "#7bd389"});
  c.Fill(bow, ribbon);
  c.Fill(bow2, ribbon);
  // The knot hides the point {0, 40} where both loops of the bow meet.
  c.Fill(Path::Circle({0, 40}, 12), Darker(ribbon, 0.1));
}

void Cupcake(Canvas& c, Rng& r) {
  std::string paper = r.Pick({"#6ab7ff", "#ff8fab", "#7bd389", "#ffb347"});
  std::string cream = r.Pick({"#fff0f5", "#ffd6e7", "#e9d5ff", "#fff3c4"});
  GroundShadow(c, {0, 222}, 120);
  // The wrapper: its fill and sides, its top edge a part.
  std::vector<Vec> wrapper{{-118, 30}, {118, 30}, {88, 210}, {-88, 210}};
  // The paper's colour and folds go with the rim, part 1, while the sides and the bottom are
  // stroked outside it.
  c.PartDetail(1, [&] {
    c.Flat(Path::Polygon(wrapper), paper);
    for (int i = 1; i < 6; ++i) {
      double t = i / 6.0;
      // Joins equal fractions of the top and bottom edges, so the folds lean with the tapering
      // sides: for i = 1 the line runs from x = -79 at the top to -59 at the bottom.
      c.Stroke(Path::Polyline({Lerp(wrapper[0], wrapper[1], t), Lerp(wrapper[3], wrapper[2], t)}),
               Darker(paper, 0.2), kThin);
    }
  });
  // Starts at the top right and goes round the bottom to the top left, leaving the top edge open
  // for the zigzag rim.
  c.Line(Path::Polyline({wrapper[1], wrapper[2], wrapper[3], wrapper[0]}), kOutline);
  Path frosting = Bumpy({0, -20}, 120, 62, 7, 22);
  c.Fill(frosting, cream);
  c.Fill(Bumpy({0, -88}, 72, 38, 5, 16), Lighter(cream, 0.3));
  c.Part(2, Path::Wave({-96, -12}, {96, -12}, 4, 14), [&] {
    c.Stroke(Path::Wave({-96, -12}, {96, -12}, 4, 14), Darker(cream, 0.18), kLine);
  });
  // Drawn after the frosting, which hangs over the wrapper's top and would otherwise hide the rim.
  c.Part(1, Path::ZigZag({-118, 30}, {118, 30}, 7, 16), [&] {
    c.Line(Path::ZigZag({-118, 30}, {118, 30}, 7, 16), kOutline);
  });
  c.Fill(Path::Circle({0, -150}, 30), "#e63946");
  c.Shine(Path::Circle({-10, -160}, 8));
  Path stem;
  stem.MoveTo({4, -178}).CubicTo({8, -205}, {24, -222}, {44, -230});
  // No callback here, so the look of the stem is left to the Canvas. It starts at y = -178, just
  // inside the cherry's top at -180.
  c.Part(0, stem);
}

void IceCream(Canvas& c, Rng& r) {
  std::string scoopA = r.Pick({"#ffb3c6", "#b5ead7", "#fff1a8", "#cdb4db"});
  std::string scoopB = r.Pick({"#8d5b4c", "#ff8fab", "#9bf6ff", "#ffd6a5"});
  std::vector<Vec> cone{{-92, -10}, {92, -10}, {0, 235}};
  c.Fill(Path::Polygon(cone), "#f4b860");
  std::vector<Vec> hatch;
  for (int i = 0; i <= 6; ++i) {
    // Even points lie on the cone's left edge and odd ones on its right, each moved 10 inwards. t
    // stops at 0.82, where the cone is still about 16.6 wide on either side of the centre; beyond
    // about 0.89 the shift would cross the middle.
    double t = 0.08 + 0.74 * i / 6;
    hatch.push_back(i % 2 == 0 ? Lerp(cone[0], cone[2], t) + Vec{10, 0}
                               : Lerp(cone[1], cone[2], t) - Vec{10, 0});
  }
  c.Part(0, Path::Polyline(hatch), [&] { c.Stroke(Path::Polyline(hatch), "#c98a3a", kThin); });
  c.Fill(Path::Circle({0, -20}, 100), scoopB);
  // The upper scoop's shine is in its callback and goes with the part; the lower scoop's shine is
  // drawn separately below.
  c.FilledPart(1, Bumpy({0, -135}, 84, 76, 7, 12), scoopA, [&] {
    c.Shine(Path::Ellipse({-38, -170}, 18, 11));
  });
  c.Shine(Path::Ellipse({-50, -45}, 18, 11));
  c.Fill(Path::Circle({22, -228}, 22), "#e63946");
}

void Apple(Canvas& c, Rng& r) {
  std::string skin = r.Pick({"#ff4d4d", "#8bd450", "#ffcc4d", "#ff7043"});
  GroundShadow(c, {0, 210}, 130);
  Path body;
  body.MoveTo({0, -95})
      .CubicTo({60, -150}, {175, -110}, {168, 20})
      .CubicTo({160, 150}, {70, 215}, {0, 180});
  // Mirrors the right half back to the starting point, so the path is already a ring before Close.
  body.CubicTo({-70, 215}, {-160, 150}, {-168, 20}).CubicTo({-175, -110}, {-60, -150}, {0, -95});
  c.FilledPart(2, body.Close(), skin, [&] { c.Shine(Path::Ellipse({-95, -30}, 20, 42)); });
  Path stem;
  stem.MoveTo({0, -95}).CubicTo({0, -130}, {8, -160}, {26, -190});
  c.Part(0, stem, [&] { c.Line(stem, 12); });
  c.Part(1, LeafShape({14, -130}, {120, -175}, 34), [&] {
    c.Fill(LeafShape({14, -130}, {120, -175}, 34), "#5fbf5f");
    c.Line(Path::Polyline({{26, -134}, {100, -168}}), kThin);
  });
}

void Cherries(Canvas& c, Rng& r) {
  std::string red = r.Pick({"#e63946", "#d62957", "#ff4d6d"});
  GroundShadow(c, {0, 222}, 150);
  Path stems;
  // Both stems are one stroke, up from the left cherry to {10, -168} and down to the right. Each
  // end lies 8 inside its cherry (the left cherry's top is at 120 - 68 = 52, the stem's end at
  // 60), so the cherries must be painted after it.
  stems.MoveTo({-78, 60})
      .CubicTo({-70, -40}, {-30, -130}, {10, -168})
      .CubicTo({30, -110}, {60, -20}, {78, 80});
  c.Part(0, stems, [&] { c.Line(stems, 10); });
  c.Part(1, LeafShape({10, -168}, {130, -200}, 36), [&] {
    c.Fill(LeafShape({10, -168}, {130, -200}, 36), "#6cc551");
    c.Line(Path::Polyline({{24, -172}, {110, -196}}), kThin);
  });
  c.Fill(Path::Circle({-78, 120}, 68), red);
  c.Shine(Path::Ellipse(Vec{-78, 120} + Vec{-26, -26}, 16, 10));
  c.FilledPart(2, Path::Circle({78, 140}, 68), red, [&] {
    c.Shine(Path::Ellipse(Vec{78, 140} + Vec{-26, -26}, 16, 10));
  });
}

void Pizza(Canvas& c, Rng& r) {
  std::string cheese = r.Pick({"#ffd45c", "#ffcf40", "#ffe082"});
  Vec apex{0, 215};
  Vec left{-170, -120}, right{170, -120};
  Path slice;
  // The angles are chosen to hit the slice's corners: 234 * cos(223.4) is about -170 and 40 + 234
  // * sin(223.4) about -121, which is next to left. Moving a corner means working out the angles
  // again.
  slice.MoveTo(apex).LineTo(left).Arc({0, 40}, 234, 223.4, 316.6).Close();
  c.Flat(slice, cheese);
  Path crust;
  // The inner arc runs backwards so that the two arcs enclose a band. Its angles are wider because
  // it must end on the slice's straight sides: at radius 185, 217.8 degrees gives about {-146,
  // -73}, a point on the line from apex to left.
  crust.Arc({0, 40}, 234, 223.4, 316.6).Arc({0, 40}, 185, 322.2, 217.8).Close();
  c.Flat(crust, "#e0a04f");
  c.Part(2, Path::Polyline({apex, right}), [&] {
    c.Line(Path::Polyline({apex, right}), kOutline);
  });
  c.Line(Path::Polyline({apex, left}), kOutline);
  c.Part(0, Path().Arc({0, 40}, 234, 223.4, 316.6), [&] {
    c.Line(Path().Arc({0, 40}, 234, 223.4, 316.6), kOutline);
  });
  c.Line(Path().Arc({0, 40}, 185, 217.8, 322.2), kThin);
  c.Part(1, Path::Circle({-38, -30}, 34), [&] {
    c.Fill(Path::Circle({-38, -30}, 34), "#e0483e");
    c.Flat(Path::Circle({-48, -38}, 6), "#b8322a");
  });
  c.Fill(Path::Circle({52, 0}, 30), "#e0483e");
  c.Fill(Path::Circle({0, 110}, 24), "#e0483e");
  c.Flat(Path::Ellipse({60, -70}, 8, 12), "#7bbf4a");
  c.Flat(Path::Ellipse({-70, 40}, 10, 7), "#7bbf4a");
}

void Donut(Canvas& c, Rng& r) {
  std::string icing = r.Pick({"#ff8fc7", "#8d5b4c", "#b39ddb", "#80deea", "#fff59d"});
  GroundShadow(c, {0, 190}, 170, 20);
  c.Fill(Path::Circle({0, 0}, 175), "#e8b073");
  std::vector<Vec> wavy;
  // Radii alternate between 158 and 134. The number of points must be even, or two equal radii
  // would meet where the curve closes; the start is not repeated, as Smooth is told to close it.
  for (int i = 0; i < 14; ++i)
    wavy.push_back(Polar({0, 0}, i % 2 == 0 ? 158 : 134, 360.0 * i / 14));
  Path icingEdge = Path::Smooth(wavy, true);
  c.FilledPart(1, icingEdge, icing);
  const std::vector<std::string> sprinkles{"#ffffff", "#ffd23f", "#4ecdc4", "#ff6f91", "#7bd389"};
  for (int i = 0; i < 10; ++i) {
    // The distances 90, 102 and 114 keep the sprinkles between the hole's edge at 52 and the
    // icing's inner dips at 134, even with the 9 that a sprinkle extends each way.
    Vec at = Polar({0, 0}, 90 + (i % 3) * 12, 36.0 * i + 10);
    Vec d = Polar({0, 0}, 9, 36.0 * i * 2.3);
    c.Stroke(Path::Polyline({at - d, at + d}), sprinkles[i % sprinkles.size()], 8);
  }
  // The hole is a painted disc, not a cut, so it has to come after dough and icing.
  c.Part(0, Path::Circle({0, 0}, 52), [&] { c.Fill(Path::Circle({0, 0}, 52), "#c98a4b"); });
  c.Shine(Path::Ellipse({-90, -90}, 26, 14));
}

void Watermelon(Canvas& c, Rng& r) {
  std::string flesh = r.Pick({"#ff5d73", "#ff7b89", "#ffb627"});
  GroundShadow(c, {0, 180}, 200, 18);
  Path half;
  half.MoveTo({-220, -30}).Arc({0, -30}, 220, 180, 0).Close();
  // The slice's colours have the cut edge's straight top: without the edge there is no slice,
  // and without the rind no green band.
  c.PartDetail(1, [&] {
    // The three half discs are stacked from large to small: radii 220, 196 and 180 leave a green
    // band of 24 and a pale one of 16. Going from 180 down to 0 degrees passes through 90, which
    // is the bottom.
    c.PartDetail(0, [&] { c.Flat(half, "#5cb85c"); });
    c.Flat(Path().MoveTo({-196, -30}).Arc({0, -30}, 196, 180, 0).Close(), "#e8f7d4");
    c.Flat(Path().MoveTo({-180, -30}).Arc({0, -30}, 180, 180, 0).Close(), flesh);
  });
  c.Part(0, Path().Arc({0, -30}, 220, 180, 0), [&] {
    c.Line(Path().Arc({0, -30}, 220, 180, 0), kOutline);
  });
  c.Part(1, Path::Polyline({{-220, -30}, {220, -30}}), [&] {
    c.Line(Path::Polyline({{-220, -30}, {220, -30}}), kOutline);
  });
  c.PartDetail(1, [&] {
    for (int i = 0; i < 7; ++i) {
      // Seven seeds fan out from 20 to 160 degrees, all below the cut edge, alternating between 70
      // and 110 from its centre.
      Vec at = Polar({0, -30}, i % 2 ? 110 : 70, 20 + 140.0 * i / 6);
      c.Flat(Path::Ellipse(at, 7, 11), kInk);
    }
  });
}

void Carrot(Canvas& c, Rng& r) {
  std::string orange = r.Pick({"#ff9f1c", "#ff8c42", "#f77f00"});
  GroundShadow(c, {0, 236}, 60);
  Path body;
  body.MoveTo({-70, -100})
      .CubicTo({-60, 20}, {-20, 150}, {0, 225})
      .CubicTo({20, 150}, {60, 20}, {70, -100});
  body.CubicTo({40, -125}, {-40, -125}, {-70, -100});
  body.Close();
  // The outer leaf points at y = -110 lie just inside the carrot, whose top there is at about
  // -112, so the body painted afterwards hides the open base.
  std::vector<Vec> tops{{-46, -110}, {-70, -190}, {-20, -135}, {0, -225},
                        {20, -135},  {70, -190},  {46, -110}};
  Path leaves = Path::Polyline(tops);
  c.Part(0, leaves, [&] {
    c.Fill(Path::Polygon(tops), "#6cc551");
    c.Line(Path::Polyline({{0, -130}, {0, -195}}), kThin);
  });
  // The creases are in the body's callback because they make sense only on the carrot.
  c.FilledPart(1, body, orange, [&] {
    c.Line(Path().MoveTo({-52, -20}).QuadTo({-20, -5}, {-6, -30}), kThin);
    c.Line(Path().MoveTo({20, 50}).QuadTo({36, 64}, {44, 40}), kThin);
    c.Line(Path().MoveTo({-30, 110}).QuadTo({-14, 122}, {-4, 100}), kThin);
  });
}

void Burger(Canvas& c, Rng& r) {
  std::string bun = r.Pick({"#f2a65a", "#e9a45c", "#f4b26b"});
  GroundShadow(c, {0, 200}, 190, 18);
  c.Fill(Path::RoundRect(-180, 120, 360, 70, 30), bun);       // bottom bun
  c.Fill(Path::RoundRect(-195, 75, 390, 56, 26), "#7a4a2b");  // patty
  c.Fill(Path::Polygon({{-170, 62},
                        {170, 62},
                        {150, 100},
                        {95, 80},
                        {40, 112},
                        {-20, 82},
                        {-90, 108},
                        {-150, 84}}),
         "#ffcf40");  // cheese
  Path lettuce = Path::Wave({-200, 58}, {200, 58}, 8, 12);
  c.Part(1, lettuce, [&] {
    // A wide green stroke with a thin ink line along its middle gives the lettuce its fold.
    c.Stroke(lettuce, "#6cc551", 26);
    c.Line(lettuce, kThin);
  });
  Path dome;
  dome.MoveTo({-190, 40}).CubicTo({-180, -150}, {180, -150}, {190, 40});
  c.PartDetail(0, [&] {
    c.Flat(Path(dome).LineTo({-190, 40}).Close(), bun);
    c.Line(Path::Polyline({{-190, 40}, {190, 40}}), kOutline);
  });
  // The dome's ink is the part itself. Its colour and straight lower edge come before it and its
  // seeds after it, both as details of part 0.
  c.Part(0, dome, [&] { c.Line(dome, kOutline); });
  c.PartDetail(0, [&] {
    for (Vec at :
         {Vec{-80, -40}, Vec{-20, -75}, Vec{50, -55}, Vec{100, -20}, Vec{-120, 0}, Vec{20, -15}}) {
      c.Flat(Path::Ellipse(at, 10, 6), "#fff3d6");
    }
  });
}

}  // namespace

// Each list's order must match the indices in its draw function: the cupcake's "wrapper rim" is
// second, so Cupcake draws it as part 1.
std::vector<Motif> FoodMotifs() {
  return {
      {"lollipop", "food", {{"stick", Kind::Line}, {"swirl", Kind::Curve}}, Lollipop},
      {"cupcake",
       "food",
       {{"cherry stem", Kind::Curve, false},
        {"wrapper rim", Kind::ZigZag},
        {"frosting line", Kind::Curve, false}},
       Cupcake},
      {"ice cream", "food", {{"waffle line", Kind::ZigZag}, {"top scoop", Kind::Loop}}, IceCream},
      {"apple",
       "food",
       {{"stem", Kind::Curve}, {"leaf", Kind::Loop, false}, {"apple", Kind::Loop}},
       Apple},
      {"cherries",
       "food",
       {{"stems", Kind::Curve}, {"leaf", Kind::Loop, false}, {"cherry", Kind::Loop}},
       Cherries},
      {"pizza slice",
       "food",
       {{"crust", Kind::Arc}, {"pepperoni", Kind::Loop, false}, {"side", Kind::Line, false}},
       Pizza},
      {"donut", "food", {{"hole", Kind::Loop}, {"icing", Kind::Loop, false}}, Donut},
      {"watermelon", "food", {{"rind", Kind::Arc}, {"cut edge", Kind::Line, false}}, Watermelon},
      {"carrot", "food", {{"leaves", Kind::ZigZag}, {"carrot", Kind::Loop}}, Carrot},
      {"burger", "food", {{"top bun", Kind::Arc}, {"lettuce", Kind::Curve}}, Burger},
  };
}

}  // namespace levelgen
