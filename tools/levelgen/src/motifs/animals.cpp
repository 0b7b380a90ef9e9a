// Animals, mostly round and front-facing.
#include "kit.h"
#include "motif.h"

namespace levelgen {

namespace {

// A spiral about `centre`: radius and angle both move evenly from start to end, so the turns are
// evenly spaced, and a smooth open curve is laid through the points. `turns` must be at least
// 1/16; below that there are no steps and t would be 0/0.
Path Curl(Vec centre, double r0, double r1, double turns, double startDegrees) {
  std::vector<Vec> pts;
  // About 16 points a turn, with the fraction cut off: 2.3 turns give 36.8, so 36 steps and 37
  // points. The end is still exact, because t is measured in steps and reaches 1 at the last one.
  int steps = static_cast<int>(turns * 16);
  for (int i = 0; i <= steps; ++i) {
    double t = double(i) / steps;
    pts.push_back(Polar(centre, r0 + (r1 - r0) * t, startDegrees + 360 * turns * t));
  }
  return Path::Smooth(pts, false);
}

// Shapes are painted from back to front, so the order of the calls decides what hides what: tail,
// body, ears, head, then the face. The numbers passed to Part are indexes into the parts listed
// for "cat" in AnimalMotifs.
void Cat(Canvas& c, Rng& r) {
  std::string fur = r.Pick({"#ffb35c", "#a9a9b8", "#f2e6d0", "#6d6875", "#ffd08a"});
  std::string inner = "#ffb3c1";
  GroundShadow(c, {0, 236}, 130);
  Path tail;
  tail.MoveTo({90, 190})
      .CubicTo({190, 200}, {220, 110}, {190, 40})
      .CubicTo({175, 5}, {140, 0}, {135, 30});
  c.Part(0, tail, [&] {
    // The wide ink stroke under a narrower fur one makes the outline: (44 - 30) / 2 leaves 7 px of
    // ink on either side. Swapping the two would bury the fur.
    c.Stroke(tail, kInk, 44);
    c.Stroke(tail, fur, 30);
  });
  c.Fill(Path::Ellipse({0, 120}, 112, 115), fur);
  c.Flat(Path::Ellipse({0, 145}, 60, 72), Lighter(fur, 0.45));
  c.Fill(Path::Ellipse({-50, 232}, 36, 18), fur);
  c.Fill(Path::Ellipse({50, 232}, 36, 18), fur);
  // The first and last points are the foot of the ear and lie inside the head's ellipse, so the
  // head painted later covers the base. That is why the part's stroke is the open line over the
  // tip and not the closed triangle.
  std::vector<Vec> left{{-98, -140}, {-112, -238}, {-30, -196}};
  std::vector<Vec> right{{98, -140}, {112, -238}, {30, -196}};
  c.Part(1, Path::Polyline(left), [&] {
    c.Fill(Path::Polygon(left), fur);
    c.Flat(Path::Polygon({{-88, -160}, {-98, -214}, {-52, -190}}), inner);
  });
  // With the ear missing, its triangle is still filled in plain fur colour, without the pink
  // inside. It has to come before the head, which covers its base.
  if (c.IsMissing(1)) c.Flat(Path::Polygon(left), fur);
  c.Fill(Path::Polygon(right), fur);
  c.Flat(Path::Polygon({{88, -160}, {98, -214}, {52, -190}}), inner);
  c.Fill(Path::Ellipse({0, -100}, 118, 100), fur);
  DotEye(c, {-44, -124}, 13);
  DotEye(c, {44, -124}, 13);
  c.Fill(Path::Polygon({{-12, -96}, {12, -96}, {0, -82}}), "#ff8fa3");
  Path mouth;
  mouth.MoveTo({-34, -70}).QuadTo({-17, -52}, {0, -80}).QuadTo({17, -52}, {34, -70});
  c.Part(2, mouth, [&] { c.Line(mouth, kThin + 1); });
  Cheek(c, {-74, -86}, 16);
  Cheek(c, {74, -86}, 16);
  // The factor s mirrors the whiskers: x runs from 84 to 150 on one side and from -84 to -150 on
  // the other. The literals are doubles because a plain int product would be a narrowing
  // conversion inside the braces.
  for (int s : {-1, 1}) {
    c.Line(Path::Polyline({{s * 84.0, -98}, {s * 150.0, -108}}), kThin);
    c.Line(Path::Polyline({{s * 84.0, -86}, {s * 150.0, -80}}), kThin);
  }
}

void Dog(Canvas& c, Rng& r) {
  // The three picks are made up front and do not depend on which part is missing, so leaving out a
  // part does not disturb the colours of the rest.
  std::string fur = r.Pick({"#d9a066", "#f5deb3", "#c68642", "#e8e8e8"});
  std::string ear = r.Pick({"#8b5a2b", "#6d4c41", "#a0522d"});
  std::string collar = r.Pick({"#e63946", "#3a86ff", "#2ec4b6"});
  GroundShadow(c, {0, 236}, 130);
  Path tail;
  tail.MoveTo({95, 170}).CubicTo({150, 160}, {190, 120}, {200, 60});
  // The tail is part 1 although it is painted first: the index follows the list in AnimalMotifs,
  // not the painting order. Its root at (95, 170) lies inside the body's ellipse, which is painted
  // over it.
  c.Part(1, tail, [&] {
    c.Stroke(tail, kInk, 38);
    c.Stroke(tail, fur, 24);
  });
  c.Fill(Path::Ellipse({0, 140}, 108, 100), fur);
  c.Flat(Path::Ellipse({0, 160}, 56, 62), Lighter(fur, 0.4));
  c.Fill(Path::Ellipse({-48, 232}, 34, 18), fur);
  c.Fill(Path::Ellipse({48, 232}, 34, 18), fur);
  Path neck;
  neck.MoveTo({-78, 32}).QuadTo({0, 70}, {78, 32});
  // The collar goes on after the body and before the head. The head ends at y = 4, so the band,
  // which sags from y = 32 at its ends to 51 in the middle, stays visible below it.
  c.Part(2, neck, [&] {
    c.Stroke(neck, kInk, 30);
    c.Stroke(neck, collar, 17);
  });
  // The tag is outside the part, so it stays in the picture when the collar is missing. Its
  // circle, y from 46 to 78, overlaps the middle of the collar's curve.
  c.Fill(Path::Circle({0, 62}, 16), "#ffd23f");
  c.Fill(Path::Ellipse({0, -100}, 112, 104), fur);
  Path leftEar;
  leftEar.MoveTo({-70, -185})
      .CubicTo({-150, -200}, {-175, -80}, {-130, -30})
      .CubicTo({-110, -10}, {-88, -60}, {-86, -120});
  leftEar.Close();
  // Mirrored from the finished left ear, so a change to that curve changes both sides. The copy is
  // taken after Close, which makes it a closed shape too.
  Path rightEar = leftEar.Transformed(Xform::MirrorX());
  // Unlike the cat's, these ears are painted after the head, because they hang down over its
  // sides.
  c.Part(0, leftEar, [&] { c.Fill(leftEar, ear); });
  c.Fill(rightEar, ear);
  c.Flat(Path::Ellipse({40, -150}, 30, 22), Darker(fur, 0.1));
  DotEye(c, {-40, -118}, 13);
  DotEye(c, {40, -118}, 13);
  c.Fill(Path::Ellipse({0, -52}, 56, 42), Lighter(fur, 0.45));
  c.Fill(Path::Ellipse({0, -74}, 20, 14), kInk);
  c.Line(Path().MoveTo({0, -60}).LineTo({0, -44}), kThin);
  c.Line(Path().MoveTo({-22, -36}).QuadTo({-10, -26}, {0, -44}).QuadTo({10, -26}, {22, -36}),
         kThin);
  c.Fill(Path::Ellipse({0, -20}, 12, 14), "#ff6f91");
}

void Fish(Canvas& c, Rng& r) {
  std::string scale = r.Pick({"#ff9f1c", "#4cc9f0", "#f15bb5", "#80ed99", "#ffd60a"});
  std::string fin = Darker(scale, 0.15);
  // The first corner, (130, 0), lies inside the body, whose edge is at x = 145, so the body
  // painted later hides the joint.
  std::vector<Vec> tailPts{{130, 0}, {225, -85}, {225, 85}};
  c.Part(0, Path::Polygon(tailPts), [&] { c.Fill(Path::Polygon(tailPts), fin); });
  Path dorsal;
  dorsal.MoveTo({-60, -92}).CubicTo({-40, -170}, {60, -165}, {80, -76});
  // Close works on a copy, so `dorsal` stays the open curve that serves as the part's stroke. The
  // straight closing side joins two points inside the body's ellipse and is covered by it.
  c.Part(1, dorsal, [&] { c.Fill(Path(dorsal).Close(), fin); });
  c.Fill(Path::Ellipse({-20, 0}, 165, 105), scale);
  c.Fill(LeafShape({-10, 30}, {70, 70}, 20), fin);
  for (int i = 0; i < 3; ++i)
    c.Stroke(Path().Arc({40.0 + 32 * i, 0}, 46, -40, 40), Darker(scale, 0.25), kThin);
  Path gill;
  gill.Arc({-75, 0}, 70, -50, 50);
  c.Part(2, gill, [&] { c.Line(gill, kLine); });
  RoundEye(c, {-115, -25}, 24, {-0.6, 0});
  c.Line(Path().MoveTo({-178, 25}).QuadTo({-160, 40}, {-145, 28}), kThin + 1);
  c.Shine(Path::Ellipse({-60, -60}, 30, 12));
  // The bubbles grow as they rise: the radius is 12 - (y + 100) / 15, which gives about 13.3 at y
  // = -120, 17 at -175 and 19.7 at -215.
  for (Vec b : {Vec{-210, -120}, Vec{-190, -175}, Vec{-225, -215}})
    c.Fill(Path::Circle(b, 12 + (b.y + 100) / -15), "#e0f7ff");
}

void Chick(Canvas& c, Rng& r) {
  std::string body = r.Pick({"#ffd60a", "#ffb5a7", "#a0c4ff", "#caffbf"});
  GroundShadow(c, {0, 232}, 110);
  // The line comes back to the ankle at (-30, 222) after the first toe, so one unbroken polyline
  // draws the leg and both toes.
  std::vector<Vec> leg{{-30, 150}, {-30, 222}, {-62, 228}, {-30, 222}, {-4, 232}};
  // The same points are written twice, once as the part's stroke and once for drawing, and must be
  // changed together. The top at (30, 150) is hidden by the body painted later.
  c.Part(3, Path::Polyline({{30, 150}, {30, 222}, {60, 230}}), [&] {
    c.Stroke(Path::Polyline({{30, 150}, {30, 222}, {60, 230}}), "#f77f00", 10);
  });
  c.Stroke(Path::Polyline(leg), "#f77f00", 10);
  Path tuft;
  tuft.MoveTo({-10, -150})
      .CubicTo({-30, -200}, {10, -230}, {20, -200})
      .CubicTo({30, -230}, {70, -210}, {40, -160});
  c.Part(2, tuft, [&] { c.Line(tuft, kLine); });
  c.Fill(Path::Ellipse({0, 20}, 160, 150), body);
  c.Flat(Path::Ellipse({20, 70}, 90, 70), Lighter(body, 0.35));
  Path wing;
  wing.MoveTo({-150, -10}).CubicTo({-215, 20}, {-200, 110}, {-120, 100});
  // The stroke is the outer edge of the wing alone. For the fill, a copy of it is continued by a
  // second curve back to (-150, -10), so `wing` itself stays open.
  c.Part(1, wing, [&] {
    c.Fill(Path(wing).CubicTo({-100, 70}, {-110, 20}, {-150, -10}).Close(), Darker(body, 0.08));
  });
  DotEye(c, {-10, -50}, 15);
  DotEye(c, {80, -50}, 15);
  std::vector<Vec> beak{{20, -30}, {120, -14}, {30, 8}};
  // The stroke runs over the two long edges that meet at the tip (120, -14); the polygon adds the
  // third side, against the face.
  c.Part(0, Path::Polyline(beak), [&] { c.Fill(Path::Polygon(beak), "#ff9f1c"); });
  Cheek(c, {-40, -10}, 18);
  Cheek(c, {110, 20}, 14);
}

void Snail(Canvas& c, Rng& r) {
  std::string shell = r.Pick({"#ff9770", "#b388eb", "#70d6ff", "#ffd670"});
  std::string body = r.Pick({"#c9f2c7", "#ffe5b4", "#d6e2ff"});
  GroundShadow(c, {0, 190}, 210, 16);
  Path foot;
  foot.MoveTo({-210, 180}).CubicTo({-200, 140}, {-150, 120}, {-130, 40}).LineTo({-120, -40});
  foot.CubicTo({-110, -80}, {-60, -80}, {-60, -40}).LineTo({-60, 120}).LineTo({200, 120});
  foot.CubicTo({230, 120}, {230, 180}, {190, 180}).Close();
  c.Fill(foot, body);
  Path antenna;
  antenna.MoveTo({-100, -70}).CubicTo({-110, -120}, {-130, -160}, {-150, -180});
  c.Part(1, antenna, [&] { c.Line(antenna, kLine); });
  // The ball at the tip is not part of the antenna and stays when that is missing. Its centre is 6
  // px above the end of the curve, so with a radius of 13 it covers the end.
  c.Fill(Path::Circle({-150, -186}, 13), body);
  c.Line(Path::Polyline({{-80, -72}, {-70, -175}}), kLine);
  c.Fill(Path::Circle({-70, -180}, 13), body);
  DotEye(c, {-104, -30}, 11);
  Smile(c, {-100, 10}, 18, 8, kThin);
  c.Fill(Path::Circle({70, -10}, 130), shell);
  // Winds inwards from radius 100 to 8 about the shell's own centre. With a 12 px stroke it
  // reaches out to 106, well inside the shell's radius of 130. If the shell moves, this centre
  // must move with it.
  Path spiral = Curl({70, -10}, 100, 8, 2.3, 180);
  c.Part(0, spiral, [&] { c.Stroke(spiral, Darker(shell, 0.3), 12); });
  c.Shine(Path::Ellipse({20, -100}, 30, 14));
}

void Pig(Canvas& c, Rng& r) {
  std::string skin = r.Pick({"#ffafcc", "#ffc8dd", "#f4a6b8"});
  std::string dark = Darker(skin, 0.18);
  GroundShadow(c, {20, 215}, 170);
  Path curly;
  curly.MoveTo({160, 30})
      .CubicTo({200, 20}, {225, -20}, {200, -40})
      .CubicTo({180, -55}, {160, -30}, {180, -15});
  // This adds to the same path, so the whole curl is one unbroken stroke. Its root at (160, 30) is
  // covered by the body.
  curly.CubicTo({200, 0}, {235, -10}, {240, -45});
  c.Part(0, curly, [&] { c.Line(curly, kLine); });
  // x - 20 is the left edge of a leg: -90 gives a leg from -110 to -68. The tops at y = 100 lie
  // inside the body's ellipse, so the legs must be painted before it.
  for (double x : {-90.0, -40.0, 60.0, 110.0})
    c.Fill(Path::RoundRect(x - 20, 100, 42, 110, 16), dark);
  c.Fill(Path::Ellipse({20, 40}, 170, 120), skin);
  c.Shine(Path::Ellipse({60, -30}, 40, 14));
  c.Fill(Path::Circle({-140, -40}, 95), skin);
  std::vector<Vec> ear{{-185, -105}, {-200, -185}, {-130, -130}};
  c.Part(2, Path::Polyline(ear), [&] { c.Fill(Path::Polygon(ear), dark); });
  c.Fill(Path::Polygon({{-100, -120}, {-70, -190}, {-50, -110}}), dark);
  DotEye(c, {-160, -60}, 11);
  DotEye(c, {-100, -62}, 11);
  Path snout = Path::Ellipse({-150, 5}, 50, 34);
  // The nostrils are drawn inside the part, so they go when the snout goes; outside it they would
  // be left as two loose dots on the face.
  c.Part(1, snout, [&] {
    c.Fill(snout, dark);
    c.Flat(Path::Ellipse({-166, 5}, 8, 12), kInk);
    c.Flat(Path::Ellipse({-134, 5}, 8, 12), kInk);
  });
  Cheek(c, {-80, -10}, 16);
}

void Mouse(Canvas& c, Rng& r) {
  std::string fur = r.Pick({"#b8b8c8", "#d4c4a8", "#e2e2e2", "#c9ada7"});
  GroundShadow(c, {-10, 200}, 160);
  Path tail;
  tail.MoveTo({140, 150})
      .CubicTo({220, 150}, {240, 60}, {180, 20})
      .CubicTo({130, -10}, {150, -110}, {230, -120});
  c.Part(0, tail, [&] { c.Stroke(tail, "#ff8fa3", 10); });
  Path body;
  body.MoveTo({-200, 120})
      .CubicTo({-190, 20}, {-110, -60}, {-10, -60})
      .CubicTo({110, -60}, {180, 40}, {170, 190});
  // The flat underside, then a curve back to the starting point (-200, 120), so that Close has no
  // visible side to add.
  body.LineTo({-150, 190}).CubicTo({-190, 190}, {-205, 160}, {-200, 120});
  c.Fill(body.Close(), fur);
  Path ear = Path::Circle({-70, -90}, 62);
  // The ear sits on top of the body, not behind it, so the part's stroke is the full circle. The
  // pink inside belongs to the part and goes with it.
  c.Part(1, ear, [&] {
    c.Fill(ear, fur);
    c.Flat(Path::Circle({-70, -90}, 38), "#ffb3c1");
  });
  c.Fill(Path::Ellipse({-40, 200}, 30, 14), "#ffb3c1");
  c.Fill(Path::Ellipse({90, 200}, 30, 14), "#ffb3c1");
  DotEye(c, {-130, 40}, 12);
  c.Fill(Path::Circle({-202, 112}, 14), "#ff8fa3");
  Path whisker;
  whisker.MoveTo({-180, 95}).LineTo({-240, 70});
  // The upper whisker alone is the part; the lower one is drawn whatever is missing.
  c.Part(2, whisker, [&] { c.Line(whisker, kThin); });
  c.Line(Path::Polyline({{-180, 122}, {-244, 130}}), kThin);
  Cheek(c, {-140, 85}, 16);
}

void Rabbit(Canvas& c, Rng& r) {
  std::string fur = r.Pick({"#ffffff", "#f1e3d3", "#d3d3e0", "#ffe0c2"});
  GroundShadow(c, {0, 236}, 120);
  c.Fill(Path::Ellipse({0, 140}, 105, 100), fur);
  c.Fill(Path::Ellipse({-45, 232}, 36, 18), fur);
  c.Fill(Path::Ellipse({45, 232}, 36, 18), fur);
  Path leftEar;
  leftEar.MoveTo({-70, -110})
      .CubicTo({-120, -200}, {-100, -260}, {-60, -250})
      .CubicTo({-20, -240}, {-10, -170}, {-25, -110});
  leftEar.Close();
  Path rightEar = leftEar.Transformed(Xform::MirrorX());
  // Painted before the head, whose ellipse contains both ends of the ear's base at y = -110, so
  // the straight closing side does not show. The pink inside is in the part as well.
  c.Part(0, leftEar, [&] {
    c.Fill(leftEar, fur);
    c.Flat(LeafShape({-50, -120}, {-62, -230}, 16), "#ffb3c1");
  });
  c.Fill(rightEar, fur);
  c.Flat(LeafShape({50, -120}, {62, -230}, 16), "#ffb3c1");
  c.Fill(Path::Ellipse({0, -40}, 115, 100), fur);
  DotEye(c, {-42, -60}, 13);
  DotEye(c, {42, -60}, 13);
  c.Fill(Path::Ellipse({0, -26}, 13, 9), "#ff8fa3");
  Path mouth;
  // Two curves that meet at (0, -16), just under the nose, whose lower edge is at y = -17. Moving
  // the nose means moving this middle point.
  mouth.MoveTo({-26, 0}).QuadTo({-12, 16}, {0, -16}).QuadTo({12, 16}, {26, 0});
  c.Part(1, mouth, [&] { c.Line(mouth, kThin + 1); });
  // The teeth come after the mouth, so they lie over it, and they are not in the part: they stay
  // when the mouth is missing.
  c.Fill(Path::RoundRect(-14, 6, 28, 22, 5), kWhite);
  Cheek(c, {-72, -12}, 16);
  Cheek(c, {72, -12}, 16);
}

void Turtle(Canvas& c, Rng& r) {
  std::string shell = r.Pick({"#7bc96f", "#52b69a", "#a7c957"});
  std::string skin = r.Pick({"#c7e9b0", "#d8f3dc", "#e9f5db"});
  GroundShadow(c, {0, 150}, 220, 16);
  for (double x : {-130.0, 90.0}) c.Fill(Path::RoundRect(x, 90, 44, 60, 20), skin);
  c.Fill(Path::Ellipse({195, 70}, 55, 46), skin);
  DotEye(c, {210, 55}, 10);
  Smile(c, {205, 88}, 16, 5, kThin);
  c.Fill(Path::Polygon({{-180, 90}, {-240, 110}, {-180, 118}}), skin);
  Path dome;
  dome.MoveTo({-190, 100}).CubicTo({-190, -110}, {190, -110}, {190, 100});
  // The shell is split up: its colour is a detail of part 0, while the part itself is the open
  // curve of the top edge. This lets the base line be drawn between the two, in any level. Close
  // again works on a copy, since `dome` is still needed open.
  c.PartDetail(0, [&] { c.Flat(Path(dome).Close(), shell); });
  c.Line(Path::Polyline({{-190, 100}, {190, 100}}), kOutline);
  c.Part(0, dome, [&] { c.Line(dome, kOutline); });
  std::vector<Vec> pattern{{-150, 60}, {-110, 10}, {-60, 50}, {-20, -10},
                           {30, 50},   {70, 5},    {120, 55}};
  // The zigzag is a part of its own but lies on the shell, so it is nested in a detail of part 0.
  // It fits under the dome: its highest point is y = -10, while the dome rises to 25 - 82.5 =
  // -57.5.
  c.PartDetail(0, [&] {
    c.Part(1, Path::Polyline(pattern),
           [&] { c.Stroke(Path::Polyline(pattern), Darker(shell, 0.3), kLine); });
  });
  // The rim covers y from 92 to 118 and x from -200 to 200, so it hides the base line at y = 100
  // and both ends of the dome at x = -190 and 190. It has to follow them.
  c.Fill(Path::RoundRect(-200, 92, 400, 26, 13), Darker(shell, 0.15));
  c.PartDetail(0, [&] { c.Shine(Path::Ellipse({-60, -30}, 40, 14)); });
}

void Bee(Canvas& c, Rng& r) {
  std::string stripe = r.Pick({"#ffd60a", "#ffc300", "#ffb703"});
  Path flight;
  flight.MoveTo({-230, 180})
      .CubicTo({-160, 200}, {-80, 140}, {-110, 100})
      .CubicTo({-140, 60}, {-200, 120}, {-150, 150});
  flight.CubicTo({-100, 180}, {-60, 150}, {-40, 120});
  c.Part(2, flight, [&] { c.Stroke(flight, kInk, kThin, 0.45); });
  // Turned about its own centre, so it tilts without moving. The other wing has the centre and the
  // angle mirrored by hand and must be kept in step. Both go before the body, which covers their
  // lower ends.
  Path wingL = Path::Ellipse({-35, -95}, 50, 72).Transformed(Xform::Rotate(-20, {-35, -95}));
  c.Part(0, wingL, [&] { c.Fill(wingL, "#e0f4ff"); });
  c.Fill(Path::Ellipse({45, -95}, 50, 72).Transformed(Xform::Rotate(20, {45, -95})), "#e0f4ff");
  c.Fill(Path::Ellipse({0, 20}, 150, 105), stripe);
  for (double x : {-20.0, 50.0}) c.Flat(Path::RoundRect(x, -80, 34, 200, 17), kInk, 0.85);
  // The outline is drawn again over the stripes, which run from y = -80 to 120 and so reach the
  // body's edge.
  c.Line(Path::Ellipse({0, 20}, 150, 105), kOutline);
  c.Fill(Path::Polygon({{148, 10}, {200, 22}, {148, 40}}), kInk);
  c.Fill(Path::Circle({-150, 10}, 70), stripe);
  DotEye(c, {-170, -5}, 11);
  DotEye(c, {-120, -5}, 11);
  Smile(c, {-145, 28}, 18, 8, kThin);
  Path antenna;
  antenna.MoveTo({-160, -58}).CubicTo({-170, -110}, {-200, -140}, {-230, -140});
  c.Part(1, antenna, [&] { c.Line(antenna, kLine); });
  c.Line(Path().MoveTo({-125, -60}).CubicTo({-115, -110}, {-90, -140}, {-60, -150}), kLine);
  c.Fill(Path::Circle({-60, -150}, 10), kInk);
  // The ball at the end of this antenna is drawn outside the part, so it needs its own test;
  // without the antenna it would hang in the air.
  if (!c.IsMissing(1)) c.Fill(Path::Circle({-230, -140}, 10), kInk);
}

void Butterfly(Canvas& c, Rng& r) {
  std::string wing = r.Pick({"#ff70a6", "#70d6ff", "#ff9770", "#b388eb", "#ffd670"});
  std::string lower = r.Pick({"#ffd670", "#e9ff70", "#ff70a6", "#70d6ff"});
  Path upperL;
  // The wing starts and ends at (-10, -20), which the body, 18 px wide to either side of the
  // middle, covers later. The stroke is therefore a full loop whose joint does not show.
  upperL.MoveTo({-10, -20})
      .CubicTo({-60, -180}, {-230, -210}, {-220, -90})
      .CubicTo({-210, -30}, {-100, 0}, {-10, -20});
  upperL.Close();
  c.Part(0, upperL, [&] {
    c.Fill(upperL, wing);
    c.Flat(Path::Circle({-130, -100}, 30), Lighter(wing, 0.5));
  });
  Path upperR = upperL.Transformed(Xform::MirrorX());
  c.Fill(upperR, wing);
  c.Flat(Path::Circle({130, -100}, 30), Lighter(wing, 0.5));
  // The lower wings are mirrored by s instead of a transform. They too start and end under the
  // body, at x = -10 and 10.
  for (int s : {-1, 1}) {
    Path low;
    low.MoveTo({s * 10.0, 10})
        .CubicTo({s * 180.0, 10}, {s * 190.0, 160}, {s * 90.0, 170})
        .CubicTo({s * 40.0, 175}, {s * 10.0, 90}, {s * 10.0, 10});
    c.Fill(low.Close(), lower);
    c.Flat(Path::Circle({s * 90.0, 90}, 22), Lighter(lower, 0.5));
  }
  c.Fill(Path::RoundRect(-18, -80, 36, 240, 18), kInk);
  Path antennae;
  // Both antennae are one stroke: down the left one, across from (-6, -100) to (6, -100) and up
  // the right one. The head, a circle of radius 30 about (0, -94), is painted later and hides the
  // crossing.
  antennae.MoveTo({-70, -210}).CubicTo({-40, -200}, {-15, -150}, {-6, -100});
  antennae.LineTo({6, -100}).CubicTo({15, -150}, {40, -200}, {70, -210});
  c.Part(1, antennae, [&] { c.Line(antennae, kLine); });
  c.Fill(Path::Circle({0, -94}, 30), kInk);
  c.Flat(Path::Circle({-9, -100}, 5), kWhite);
  c.Flat(Path::Circle({9, -100}, 5), kWhite);
}

void Owl(Canvas& c, Rng& r) {
  std::string feathers = r.Pick({"#a47148", "#8d99ae", "#b5838d", "#cb997e"});
  Path branch = Path::Polyline({{-235, 195}, {235, 170}});
  c.Part(1, branch, [&] {
    c.Stroke(branch, kInk, 34);
    c.Stroke(branch, "#8b5e34", 20);
  });
  c.Fill(Path::Polygon({{-110, -170}, {-80, -240}, {-40, -180}}), feathers);
  c.Fill(Path::Polygon({{110, -170}, {80, -240}, {40, -180}}), feathers);
  c.Fill(Path::Ellipse({0, 10}, 150, 185), feathers);
  c.Flat(Path::Ellipse({0, 70}, 90, 110), Lighter(feathers, 0.45));
  // i % 2 drops the middle feather by 30 px, so the arcs are centred at (-30, 40), (0, 70) and
  // (30, 40).
  for (int i = 0; i < 3; ++i)
    c.Stroke(Path().Arc({-30.0 + 30 * i, 40.0 + 30 * (i % 2)}, 14, 20, 160), Darker(feathers, 0.2),
             kThin);
  Path wing;
  wing.MoveTo({120, -20}).CubicTo({190, 20}, {180, 120}, {120, 150});
  // As with the chick, the stroke is the outer edge and the fill closes a copy of it with an inner
  // curve.
  c.Part(2, wing, [&] {
    c.Fill(Path(wing).CubicTo({130, 90}, {140, 30}, {120, -20}).Close(), Darker(feathers, 0.12));
  });
  // The other wing is the same outline with each x negated, written out by hand, so a change to
  // one has to be made to both.
  c.Fill(Path()
             .MoveTo({-120, 0})
             .CubicTo({-180, 40}, {-170, 120}, {-120, 150})
             .CubicTo({-130, 90}, {-140, 30}, {-120, 0})
             .Close(),
         Darker(feathers, 0.12));
  RoundEye(c, {-55, -85}, 48, {0.3, 0.2});
  RoundEye(c, {55, -85}, 48, {-0.3, 0.2});
  // One line for both brows, dipping to (0, -115) between the eyes. It passes the top of each eye,
  // at y = -133, so it is drawn after them.
  std::vector<Vec> brows{{-110, -150}, {0, -115}, {110, -150}};
  c.Part(0, Path::Polyline(brows), [&] { c.Line(Path::Polyline(brows), kLine); });
  c.Fill(Path::Polygon({{-16, -40}, {16, -40}, {0, -10}}), "#ff9f1c");
  // Each foot is an upturned V from y = 195 up to 170 and back. The branch passes between those
  // heights there, so the claws straddle it, and being painted last they lie over both branch and
  // body.
  for (double x : {-40.0, 40.0})
    c.Stroke(Path::Polyline({{x - 16, 195}, {x, 170}, {x + 16, 195}}), "#ff9f1c", 9);
}

void Whale(Canvas& c, Rng& r) {
  std::string skin = r.Pick({"#4ea8de", "#5e60ce", "#48cae4", "#6c757d"});
  c.Stroke(Path::Wave({-240, 200}, {240, 200}, 8, 10), "#90e0ef", 12);
  Path jet;
  // The two plumes share the foot (-40, -110) in a single stroke. The control points beside it
  // have the same x, so the line comes straight down and goes straight up again.
  jet.MoveTo({-130, -180})
      .CubicTo({-80, -230}, {-40, -200}, {-40, -110})
      .CubicTo({-40, -200}, {0, -230}, {50, -180});
  c.Part(0, jet, [&] { c.Stroke(jet, "#48cae4", 12); });
  // One closed outline: over the back to the tail, round its tip, then along the underside to the
  // start. The pale belly, eye and smile are laid on top and must come after it.
  Path body;
  body.MoveTo({-200, 40})
      .CubicTo({-200, -120}, {100, -130}, {150, 10})
      .CubicTo({170, 60}, {200, 40}, {210, -10});
  body.LineTo({240, 30})
      .LineTo({215, 60})
      .CubicTo({190, 130}, {80, 170}, {-40, 170})
      .CubicTo({-140, 170}, {-200, 120}, {-200, 40});
  c.Fill(body.Close(), skin);
  c.Flat(Path()
             .MoveTo({-190, 80})
             .CubicTo({-150, 150}, {40, 170}, {120, 120})
             .CubicTo({20, 130}, {-100, 120}, {-190, 80})
             .Close(),
         Lighter(skin, 0.5));
  DotEye(c, {-110, 10}, 14);
  Path smile;
  smile.MoveTo({-180, 55}).QuadTo({-120, 100}, {-40, 70});
  c.Part(1, smile, [&] { c.Line(smile, kLine); });
  Cheek(c, {-70, 50}, 18);
  c.Fill(LeafShape({-20, 110}, {40, 160}, 18), Darker(skin, 0.1));
}

void Frog(Canvas& c, Rng& r) {
  std::string skin = r.Pick({"#7bd389", "#95d5b2", "#a7c957", "#80ed99"});
  GroundShadow(c, {0, 220}, 170);
  c.Fill(Path::Ellipse({0, 130}, 150, 90), skin);
  for (int s : {-1, 1}) c.Fill(Path::Ellipse({s * 110.0, 205}, 60, 22), skin);
  c.Fill(Path::Ellipse({0, -20}, 190, 130), skin);
  Path eyeL = Path::Circle({-95, -135}, 58);
  // The bump and the eye inside it are handed over together as part 2. The right-hand pair below
  // is drawn separately, with x mirrored, and does not depend on the part.
  c.FilledPart(2, eyeL, skin, [&] { RoundEye(c, {-95, -138}, 36, {0.2, 0.1}); });
  c.Fill(Path::Circle({95, -135}, 58), skin);
  RoundEye(c, {95, -138}, 36, {-0.2, 0.1});
  Path smile;
  smile.MoveTo({-140, -10}).QuadTo({0, 110}, {140, -10});
  c.Part(0, smile, [&] { c.Line(smile, kLine); });
  // Starts close to the smile, which passes y = 49 at x = 20, and ends at (190, 100), inside the
  // fly's body. The strokes of 22 and 10 leave 6 px of ink on either side.
  Path tongue;
  tongue.MoveTo({20, 40}).CubicTo({40, 120}, {130, 150}, {190, 100});
  c.Part(1, tongue, [&] {
    c.Stroke(tongue, kInk, 22);
    c.Stroke(tongue, "#ff6f91", 10);
  });
  c.Fill(Path::Ellipse({190, 80}, 12, 18).Transformed(Xform::Rotate(-30, {190, 80})), "#e0f4ff");
  c.Fill(Path::Ellipse({212, 80}, 12, 18).Transformed(Xform::Rotate(30, {212, 80})), "#e0f4ff");
  // The fly is drawn in any level, so the tongue's target stays when the tongue is missing. Its
  // body comes after the wings and the tongue, and covers their ends.
  c.Fill(Path::Circle({200, 100}, 14), kInk);
  Cheek(c, {-140, 20}, 20);
  Cheek(c, {140, 20}, 20);
  c.Flat(Path::Circle({-20, -60}, 6), kInk);
  c.Flat(Path::Circle({20, -60}, 6), kInk);
}

}  // namespace

// The position of a part in its list is the index its draw function passes to Part, IsMissing,
// PartDetail and FilledPart, so reordering or inserting parts means renumbering those calls. Names
// go into the text keys, so renaming one changes the key that is looked up. A `false` marks a part
// that no level leaves out. The last field, mirrorable, is not given and keeps its default of
// true.
std::vector<Motif> AnimalMotifs() {
  return {
      {"cat",
       "animal",
       {{"tail", Kind::Curve}, {"ear", Kind::ZigZag}, {"mouth", Kind::Curve, false}},
       Cat},
      {"dog", "animal", {{"ear", Kind::Loop}, {"tail", Kind::Curve}, {"collar", Kind::Arc}}, Dog},
      {"fish",
       "animal",
       {{"tail", Kind::Loop}, {"fin", Kind::Arc}, {"gill", Kind::Arc, false}},
       Fish},
      {"chick",
       "animal",
       {{"beak", Kind::ZigZag},
        {"wing", Kind::Arc},
        {"tuft", Kind::Curve, false},
        {"leg", Kind::ZigZag}},
       Chick},
      {"snail", "animal", {{"shell spiral", Kind::Curve}, {"antenna", Kind::Curve}}, Snail},
      {"pig",
       "animal",
       {{"curly tail", Kind::Curve}, {"snout", Kind::Loop}, {"ear", Kind::ZigZag}},
       Pig},
      {"mouse",
       "animal",
       {{"tail", Kind::Curve}, {"ear", Kind::Loop}, {"whisker", Kind::Line, false}},
       Mouse},
      {"rabbit", "animal", {{"ear", Kind::Loop}, {"mouth", Kind::Curve}}, Rabbit},
      {"turtle", "animal", {{"shell", Kind::Arc}, {"shell pattern", Kind::ZigZag}}, Turtle},
      {"bee",
       "animal",
       {{"wing", Kind::Loop}, {"antenna", Kind::Curve}, {"flight path", Kind::Curve, false}},
       Bee},
      {"butterfly", "animal", {{"wing", Kind::Loop}, {"antennae", Kind::ZigZag}}, Butterfly},
      {"owl",
       "animal",
       {{"brows", Kind::ZigZag}, {"branch", Kind::Line}, {"wing", Kind::Arc}},
       Owl},
      {"whale", "animal", {{"water spout", Kind::Curve}, {"smile", Kind::Arc}}, Whale},
      {"frog",
       "animal",
       {{"smile", Kind::Arc}, {"tongue", Kind::Curve}, {"eye", Kind::Loop}},
       Frog},
  };
}

}  // namespace levelgen
