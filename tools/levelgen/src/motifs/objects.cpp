// Everyday objects.
#include "kit.h"
#include "motif.h"

namespace levelgen {

namespace {

// A thick coloured line with an ink outline (handles, straps, cords).
void Tube(Canvas& c, const Path& p, const std::string& colour, double width) {
  // The ink goes down first and the colour covers its middle, so the outline showing on each side
  // is half the difference of the widths, kOutline - 1. Swapping the two strokes would hide the
  // colour.
  c.Stroke(p, kInk, width + 2 * kOutline - 2);
  c.Stroke(p, colour, width);
}

void Balloon(Canvas& c, Rng& r) {
  std::string skin = r.Pick({"#ff595e", "#ffca3a", "#8ac926", "#1982c4", "#6a4c93", "#ff8fab"});
  // The string is drawn before the body and starts at y = 92, inside the knot triangle (y 76 to
  // 100) filled at the end, so its upper end is covered.
  Path string = Path::Wave({0, 92}, {0, 245}, 3, 16);
  c.Part(0, string, [&] { c.Line(string, kThin); });
  Path body;
  // The outline climbs the left side from the bottom point to the top, and the next two curves
  // come back down with the same control points mirrored in x. Change both halves together or the
  // balloon turns lopsided.
  body.MoveTo({0, 80})
      .CubicTo({-80, 60}, {-150, -20}, {-140, -110})
      .CubicTo({-130, -200}, {-60, -240}, {0, -240});
  body.CubicTo({60, -240}, {130, -200}, {140, -110}).CubicTo({150, -20}, {80, 60}, {0, 80});
  body.Close();
  c.FilledPart(1, body, skin, [&] {
    c.Shine(Path::Ellipse({-70, -150}, 22, 40).Transformed(Xform::Rotate(25, {-70, -150})));
  });
  // The knot's apex at y = 76 reaches 4 units into the body, whose lowest point is y = 80, so no
  // gap shows between them.
  c.Fill(Path::Polygon({{0, 76}, {-18, 100}, {18, 100}}), Darker(skin, 0.1));
}

void Umbrella(Canvas& c, Rng& r) {
  std::string cloth = r.Pick({"#ff595e", "#4cc9f0", "#ffca3a", "#9b5de5", "#00bbf9"});
  std::string stripe = r.Pick({"#ffffff", "#fff3b0", "#ffd6e0"});
  Path handle;
  // The arc's centre is 38 left of the shaft with radius 38, so at angle 0 it begins exactly at
  // (0, 175), where the line ends. The hook then finishes at (-76, 175).
  handle.MoveTo({0, -10}).LineTo({0, 175}).Arc({-38, 175}, 38, 0, 180);
  c.Part(0, handle, [&] { Tube(c, handle, "#8d6e63", 12); });
  Path canopy;
  canopy.MoveTo({-230, -20})
      .CubicTo({-220, -170}, {-100, -220}, {0, -220})
      .CubicTo({100, -220}, {220, -170}, {230, -20});
  // Five x positions give four scallops, each 115 wide. A control point at y = -62 lifts the
  // middle of a scallop only halfway there, from -20 to -41.
  std::vector<double> xs{-230, -115, 0, 115, 230};
  Path edge;
  edge.MoveTo({xs[0], -20});
  for (size_t i = 1; i < xs.size(); ++i) edge.QuadTo({(xs[i - 1] + xs[i]) / 2, -62}, {xs[i], -20});
  // The canopy is copied because it is stroked by itself later and has to stay an open curve,
  // without the scallops.
  Path whole = canopy;
  // The canopy ends at its right corner, so the scallops are added from right to left. The first
  // one runs from x = 230 to 115 with its control at 172.5, and the last lands on the starting
  // corner.
  for (size_t i = xs.size() - 1; i > 0; --i)
    whole.QuadTo({(xs[i - 1] + xs[i]) / 2, -62}, {xs[i - 1], -20});
  // The cloth is closed by its scalloped edge, so it goes with it.
  c.PartDetail(1, [&] {
    c.Flat(whole.Close(), cloth);
    Path midPanel;
    // The panel follows the two middle scallops, with controls at x = -57 and 57 standing in for
    // the exact midpoints of 57.5. If xs changes, these numbers have to follow.
    midPanel.MoveTo({0, -220})
        .QuadTo({-60, -120}, {-115, -20})
        .QuadTo({-57, -62}, {0, -20})
        .QuadTo({57, -62}, {115, -20});
    midPanel.QuadTo({60, -120}, {0, -220});
    c.Flat(midPanel.Close(), stripe);
  });
  c.Line(canopy, kOutline);
  c.Part(1, edge, [&] { c.Line(edge, kOutline); });
  Path rib;
  // This is the right side of the middle panel traced from the tip, with the same control point,
  // so the rib lies on the colour boundary. The left rib below does the same on its side.
  rib.MoveTo({0, -220}).QuadTo({60, -120}, {115, -20});
  c.Part(2, rib, [&] { c.Line(rib, kThin); });
  c.Line(Path().MoveTo({0, -220}).QuadTo({-60, -120}, {-115, -20}), kThin);
  c.Line(Path::Polyline({{0, -220}, {0, -20}}), kThin);
  c.Fill(Path::Circle({0, -226}, 10), cloth);
}

void Mug(Canvas& c, Rng& r) {
  std::string cup = r.Pick({"#ff6b6b", "#4d96ff", "#6bcb77", "#ffd93d", "#f7f7f7"});
  GroundShadow(c, {10, 210}, 160);
  Path handle;
  handle.Arc({125, 55}, 62, -70, 70);
  c.Part(0, handle, [&] { Tube(c, handle, cup, 18); });
  c.Fill(Path::RoundRect(-130, -60, 260, 265, 34), cup);
  c.Flat(Path::RoundRect(-104, -30, 30, 180, 15), kWhite, 0.35);
  c.Fill(Heart({10, 70}, 44), Lighter(cup, 0.55));
  // The ellipse is centred on the cup's top edge and its radius of 130 is half the cup's width, so
  // the rim ends flush with both sides. The drink is smaller and 4 units lower, leaving 14 units
  // of rim at the back and 6 at the front.
  Path rim = Path::Ellipse({0, -60}, 130, 28);
  c.Part(2, rim, [&] { c.Fill(rim, Darker(cup, 0.12)); });
  c.Flat(Path::Ellipse({0, -56}, 110, 18), "#7b4b2a");
  Path steam;
  steam.MoveTo({-10, -110}).CubicTo({-50, -150}, {30, -180}, {-5, -240});
  // Only this wisp is a numbered part; the shorter one beside it is plain decoration.
  c.Part(1, steam, [&] { c.Stroke(steam, kInk, kLine, 0.5); });
  c.Stroke(Path().MoveTo({50, -110}).CubicTo({20, -140}, {80, -170}, {55, -210}), kInk, kLine, 0.5);
}

void Glasses(Canvas& c, Rng& r) {
  std::string frame = r.Pick({"#e63946", "#3a86ff", "#2f2a3d", "#ff9f1c", "#8338ec"});
  std::string glass = r.Pick({"#bde0fe", "#caffbf", "#ffd6a5"});
  Path temple;
  temple.MoveTo({-222, -10}).LineTo({-245, -90});
  c.Part(2, temple, [&] { Tube(c, temple, frame, 10); });
  Tube(c, Path::Polyline({{222, -10}, {245, -90}}), frame, 10);
  Path bridge;
  bridge.MoveTo({-44, -20}).QuadTo({0, -60}, {44, -20});
  c.Part(0, bridge, [&] { Tube(c, bridge, frame, 12); });
  // The circles' inner edges are at x = -44 and 44, matching the bridge's ends. Both frames are
  // stroked after the bridge and the glass, so they cover the bridge's ends and the edges of the
  // tint.
  Path left = Path::Circle({-132, 10}, 88), right = Path::Circle({132, 10}, 88);
  c.Flat(left, glass, 0.8);
  c.Flat(right, glass, 0.8);
  Tube(c, left, frame, 14);
  // Just the right frame is the part. Its tint was filled above, outside the callback, and so does
  // not depend on it.
  c.Part(1, right, [&] { Tube(c, right, frame, 14); });
  // Each highlight is 28 left of and 30 above its lens centre. The offset is repeated rather than
  // mirrored, so both lenses look lit from the same side.
  for (Vec at : {Vec{-160, -20}, Vec{104, -20}})
    c.Shine(Path::Ellipse(at, 14, 24).Transformed(Xform::Rotate(30, at)));
}

void DeskLamp(Canvas& c, Rng& r) {
  std::string metal = r.Pick({"#ff6b6b", "#4d96ff", "#6bcb77", "#ffd93d", "#9b5de5"});
  GroundShadow(c, {-90, 214}, 120);
  // The cable starts inside the base, which is filled next and hides that end.
  Path cable;
  cable.MoveTo({-30, 195}).CubicTo({40, 230}, {120, 170}, {230, 215});
  c.Part(1, cable, [&] { c.Line(cable, kThin + 1); });
  c.Fill(Path::RoundRect(-190, 170, 200, 42, 20), metal);
  // The elbow disc at (-150, -20) and the joint disc at (40, -130) repeat these points as literals
  // and are drawn later to cover the bend and the end. Move them with the arm.
  std::vector<Vec> arm{{-90, 170}, {-150, -20}, {40, -130}};
  c.Part(0, Path::Polyline(arm), [&] { Tube(c, Path::Polyline(arm), "#c0c6d0", 12); });
  c.Fill(Path::Circle({-150, -20}, 18), metal);
  // The first two corners are also the open edge of the shade. The shade is filled afterwards, so
  // it covers the seam.
  c.Flat(Path::Polygon({{140, -30}, {-40, 40}, {20, 200}, {240, 200}}), "#fff3b0", 0.55);
  Path shade;
  shade.MoveTo({0, -170}).LineTo({70, -200}).LineTo({140, -30}).LineTo({-40, 40}).Close();
  c.Fill(shade, metal);
  // Scaling works from the origin, so it also moves the centre, from y = -10 to -7. The
  // translation by -3 puts it back at -10, leaving an ellipse 34 by 23.8 in its original place.
  c.Fill(Path::Circle({50, -10}, 34)
             .Transformed(Xform::Scale(1, 0.7))
             .Transformed(Xform::Translate({0, -3})),
         "#fff3b0");
  c.Fill(Path::Circle({40, -130}, 16), Darker(metal, 0.15));
}

void Gift(Canvas& c, Rng& r) {
  std::string paper = r.Pick({"#ff595e", "#1982c4", "#8ac926", "#6a4c93", "#ff924c"});
  std::string ribbon = r.Pick({"#ffca3a", "#ffffff", "#ff8fab"});
  GroundShadow(c, {0, 226}, 180);
  c.Fill(Path::RoundRect(-170, -20, 340, 240, 14), paper);
  c.Fill(Path::RoundRect(-195, -80, 390, 70, 14), Lighter(paper, 0.12));
  // The part's path is just the centre line of the ribbon, while the callback fills a strip 48
  // wide over the same height, from the lid's top to the bottom of the box.
  Path band = Path::Polyline({{0, -80}, {0, 220}});
  c.Part(2, band, [&] { c.Fill(Path::RoundRect(-24, -80, 48, 300, 4), ribbon); });
  Path loopL;
  loopL.MoveTo({0, -86})
      .CubicTo({-60, -170}, {-150, -160}, {-130, -110})
      .CubicTo({-115, -80}, {-50, -80}, {0, -86});
  loopL.Close();
  c.Part(0, loopL, [&] { c.Fill(loopL, ribbon); });
  // The left loop starts and ends at x = 0, so its mirror image meets it there. The left one alone
  // is a numbered part.
  Path loopR = loopL.Transformed(Xform::MirrorX());
  c.Fill(loopR, ribbon);
  Path tail;
  tail.MoveTo({0, -84}).CubicTo({40, -40}, {70, -30}, {100, -40});
  c.Part(1, tail, [&] { Tube(c, tail, ribbon, 12); });
  // The knot comes last because it covers the points where both loops and the tail begin, at y =
  // -86 and -84.
  c.Fill(Path::Circle({0, -88}, 20), Darker(ribbon, 0.12));
  for (Vec at : {Vec{-110, 60}, Vec{100, 150}, Vec{-90, 170}, Vec{110, 40}})
    c.Flat(Path::Circle(at, 12), Lighter(paper, 0.4));
}

void AlarmClock(Canvas& c, Rng& r) {
  std::string body = r.Pick({"#ff6b6b", "#4d96ff", "#6bcb77", "#ffd93d", "#c77dff"});
  GroundShadow(c, {0, 226}, 140);
  // The factor 90.0 keeps the product a double; a plain int variable inside the braces would be a
  // narrowing error. The legs start about 175 from the centre, on the rim, and are drawn first so
  // the body covers their ends.
  for (int s : {-1, 1}) c.Line(Path::Polyline({{s * 90.0, 150}, {s * 130.0, 220}}), 12);
  Path handle;
  handle.MoveTo({-70, -190}).QuadTo({0, -250}, {70, -190});
  c.Part(2, handle, [&] { Tube(c, handle, "#c0c6d0", 10); });
  for (int s : {-1, 1}) {
    Vec at{s * 120.0, -150};
    c.Fill(Path()
               .Arc(at, 58, s < 0 ? 150 : -150, s < 0 ? 330 : 30)
               .Close()
               .Transformed(Xform::Rotate(s * 0.0, at)),
           body);
  }
  Path rim = Path::Circle({0, 0}, 175);
  c.FilledPart(1, rim, body);
  c.Fill(Path::Circle({0, 0}, 140), "#fffdf5");
  for (int i = 0; i < 12; ++i) {
    // Ticks start at radius 120 and point inwards, 20 long at the quarters and 10 elsewhere. For
    // example, i = 3 gives a long thick tick at 90 degrees, and i = 4 a short thin one at 120.
    Vec a = Polar({0, 0}, 120, 30.0 * i), b = Polar({0, 0}, i % 3 == 0 ? 100 : 110, 30.0 * i);
    c.Line(Path::Polyline({a, b}), i % 3 == 0 ? kLine : kThin);
  }
  // Both hands form one line that bends at the centre, so together they count as a single part.
  // The hub disc is drawn afterwards to cover the bend.
  std::vector<Vec> hands{{0, -95}, {0, 0}, {70, 40}};
  c.Part(0, Path::Polyline(hands), [&] { c.Line(Path::Polyline(hands), 11); });
  c.Fill(Path::Circle({0, 0}, 12), body);
}

void Candle(Canvas& c, Rng& r) {
  std::string wax = r.Pick({"#ffadad", "#a0c4ff", "#fdffb6", "#caffbf", "#ffc6ff"});
  GroundShadow(c, {0, 226}, 150);
  c.Fill(Path::Ellipse({0, 200}, 150, 30), "#d0d4dc");
  Path flame;
  flame.MoveTo({0, -240})
      .CubicTo({30, -190}, {55, -150}, {40, -120})
      .CubicTo({25, -90}, {-25, -90}, {-40, -120});
  flame.CubicTo({-55, -150}, {-30, -190}, {0, -240});
  flame.Close();
  // The glow has to come before the flame, or it would tint it.
  c.Flat(Path::Circle({0, -140}, 80), "#fff3b0", 0.6);
  c.Part(0, flame, [&] {
    c.Fill(flame, "#ffb703");
    c.Flat(Path::Ellipse({0, -120}, 16, 26), "#fff3b0");
  });
  // The wick starts just inside the flame, whose lower edge is at y = -97.5, and stops 2 units
  // above the wax.
  c.Line(Path::Polyline({{0, -100}, {0, -72}}), kLine);
  c.Fill(Path::RoundRect(-80, -70, 160, 270, 14), wax);
  Path drip;
  drip.MoveTo({-80, -40})
      .CubicTo({-40, -30}, {-40, 40}, {-20, 40})
      .CubicTo({0, 40}, {0, -20}, {30, -20});
  drip.CubicTo({50, -20}, {50, 80}, {70, 80});
  c.Part(1, drip, [&] { c.Line(drip, kThin + 1); });
  c.Shine(Path::RoundRect(-60, -40, 18, 200, 9));
}

void Kite(Canvas& c, Rng& r) {
  std::string cloth = r.Pick({"#ff595e", "#ffca3a", "#1982c4", "#8ac926", "#ff924c"});
  std::string second = r.Pick({"#ffffff", "#6a4c93", "#ffd6e0"});
  // Top and bottom share x = -40, left and right share y = -110, so the spars cross at (-40,
  // -110). The string's start and both coloured quarters repeat that point as a literal, so moving
  // a corner means updating them too.
  Vec top{-40, -240}, left{-170, -110}, bottom{-40, 70}, right{90, -110};
  Path tail;
  tail.MoveTo(bottom)
      .CubicTo({-20, 140}, {40, 130}, {40, 180})
      .CubicTo({40, 230}, {110, 230}, {140, 200});
  c.Part(1, tail, [&] { c.Line(tail, kThin + 1); });
  for (Vec at : {Vec{32, 150}, Vec{110, 220}}) c.Fill(Star(at, 16, 7, 4, 0), second);
  Path string;
  string.MoveTo({-40, -110}).CubicTo({60, -40}, {160, 80}, {230, 240});
  c.Part(2, string, [&] { c.Stroke(string, kInk, kThin, 0.6); });
  Path frame = Path::Polygon({top, right, bottom, left});
  c.Flat(frame, cloth);
  c.Flat(Path::Polygon({top, right, {-40, -110}}), second);
  c.Flat(Path::Polygon({bottom, left, {-40, -110}}), second);
  // The outline waits until the cloth and the two contrasting quarters are filled, since they
  // would otherwise cover its inner half.
  c.Part(0, frame, [&] { c.Line(frame, kOutline); });
  c.Line(Path::Polyline({top, bottom}), kThin);
  c.Line(Path::Polyline({left, right}), kThin);
}

void Guitar(Canvas& c, Rng& r) {
  std::string wood = r.Pick({"#e07a5f", "#f2cc8f", "#d4a373", "#ff9f1c"});
  Path body;
  body.MoveTo({0, -100})
      .CubicTo({95, -100}, {120, -30}, {85, 15})
      .CubicTo({185, 50}, {180, 240}, {0, 240});
  body.CubicTo({-180, 240}, {-185, 50}, {-85, 15}).CubicTo({-120, -30}, {-95, -100}, {0, -100});
  c.Fill(body.Close(), wood);
  Path hole = Path::Circle({0, 100}, 44);
  c.Part(0, hole, [&] { c.Fill(hole, "#3d2c2e"); });
  // The neck ends at y = 55, one unit above the top of the sound hole at y = 56. Lengthening it
  // would cover part 0.
  c.Fill(Path::RoundRect(-22, -235, 44, 290, 10), "#8d5b4c");
  c.Fill(Path::RoundRect(-34, -250, 68, 60, 16), "#6d4c41");
  for (int i = 0; i < 3; ++i) {
    c.Flat(Path::Circle({-44, -236.0 + 22 * i}, 8), kInk);
    c.Flat(Path::Circle({44, -236.0 + 22 * i}, 8), kInk);
  }
  c.Fill(Path::RoundRect(-44, 170, 88, 20, 8), "#3d2c2e");
  Path string = Path::Polyline({{0, -200}, {0, 178}});
  // The part's path is the middle string, but the callback also draws the one at x = -12. The
  // string at x = 12 stays outside, so it is independent of the part.
  c.Part(1, string, [&] {
    c.Stroke(string, "#f1f1f1", 5);
    c.Line(Path::Polyline({{-12, -200}, {-12, 178}}), 3);
  });
  c.Line(Path::Polyline({{12, -200}, {12, 178}}), 3);
}

void Envelope(Canvas& c, Rng& r) {
  std::string paper = r.Pick({"#fffdf5", "#ffe5ec", "#e0f4ff", "#fff3b0"});
  std::string seal = r.Pick({"#e63946", "#ff70a6", "#9b5de5"});
  GroundShadow(c, {0, 170}, 200, 16);
  c.Fill(Path::RoundRect(-210, -130, 420, 290, 18), paper);
  c.Line(Path::Polyline({{-200, 150}, {-40, 30}}), kThin);
  c.Line(Path::Polyline({{200, 150}, {40, 30}}), kThin);
  // The part is the open V, without the top edge; only the fill closes it. Its point at (0, 40) is
  // also where the heart seal is centred.
  std::vector<Vec> flap{{-205, -122}, {0, 40}, {205, -122}};
  c.Part(0, Path::Polyline(flap), [&] { c.Fill(Path::Polygon(flap), Darker(paper, 0.06)); });
  Path heart = Heart({0, 40}, 46);
  c.Part(1, heart, [&] {
    c.Fill(heart, seal);
    c.Shine(Path::Ellipse({-18, 20}, 10, 6));
  });
}

void Teapot(Canvas& c, Rng& r) {
  std::string china = r.Pick({"#a0c4ff", "#ffadad", "#caffbf", "#ffd6a5", "#bdb2ff"});
  GroundShadow(c, {0, 216}, 160);
  Path spout;
  spout.MoveTo({-120, 80}).CubicTo({-180, 60}, {-190, -20}, {-235, -50});
  c.Part(0, spout, [&] { Tube(c, spout, china, 22); });
  Path handle;
  handle.Arc({140, 60}, 78, -80, 80);
  c.Part(1, handle, [&] { Tube(c, handle, china, 18); });
  c.Fill(Path::Ellipse({0, 80}, 160, 130), china);
  c.Fill(Path::RoundRect(-100, 190, 200, 24, 10), Darker(china, 0.1));
  Path lid;
  lid.MoveTo({-100, -28}).QuadTo({0, -130}, {100, -28});
  // Close is called on a copy so that lid remains the open arc that was given as the part's path.
  c.Part(2, lid, [&] { c.Fill(Path(lid).Close(), Darker(china, 0.1)); });
  c.Fill(Path::Circle({0, -92}, 18), Darker(china, 0.2));
  // At y = 80 the body reaches 160 to each side, so a band ending at 140 stays 20 units inside it.
  c.Stroke(Path::Wave({-140, 80}, {140, 80}, 6, 12), kWhite, 10);
  c.Shine(Path::Ellipse({-80, 20}, 24, 40).Transformed(Xform::Rotate(30, {-80, 20})));
}

}  // namespace

// A part's position in its list is the index the drawing function gives to Part, so the two must
// change together. The calls follow painting order instead: Gift draws 2, 0, 1, yet "ribbon" is
// third here because the band is part 2. Loop entries are matched by closed paths, the other kinds
// by open ones.
std::vector<Motif> ObjectMotifs() {
  return {
      {"balloon", "object", {{"string", Kind::Curve}, {"balloon", Kind::Loop}}, Balloon},
      {"umbrella",
       "object",
       {{"handle", Kind::Curve}, {"scalloped edge", Kind::ZigZag}, {"rib", Kind::Curve, false}},
       Umbrella},
      {"mug",
       "object",
       {{"handle", Kind::Arc}, {"steam", Kind::Curve}, {"rim", Kind::Loop, false}},
       Mug},
      {"glasses",
       "object",
       {{"bridge", Kind::Arc}, {"lens", Kind::Loop}, {"temple", Kind::Line}},
       Glasses},
      {"desk lamp", "object", {{"arm", Kind::ZigZag}, {"cable", Kind::Curve}}, DeskLamp},
      {"gift",
       "object",
       {{"bow loop", Kind::Loop},
        {"ribbon end", Kind::Curve, false},
        {"ribbon", Kind::Line, false}},
       Gift},
      {"alarm clock",
       "object",
       {{"hands", Kind::ZigZag}, {"rim", Kind::Loop}, {"handle", Kind::Arc, false}},
       AlarmClock},
      {"candle", "object", {{"flame", Kind::Loop}, {"wax drip", Kind::Curve}}, Candle},
      {"kite",
       "object",
       {{"frame", Kind::Loop}, {"tail", Kind::Curve}, {"string", Kind::Curve, false}},
       Kite},
      {"guitar", "object", {{"sound hole", Kind::Loop}, {"string", Kind::Line}}, Guitar},
      {"envelope", "object", {{"flap", Kind::ZigZag}, {"heart seal", Kind::Loop}}, Envelope},
      {"teapot",
       "object",
       {{"spout", Kind::Curve}, {"handle", Kind::Arc}, {"lid", Kind::Arc}},
       Teapot},
  };
}

}  // namespace levelgen
