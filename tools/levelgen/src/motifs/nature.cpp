// Nature: sky, plants and weather.
#include "kit.h"
#include "motif.h"

namespace levelgen {

namespace {

// Draws ten motifs of sky, weather and plants and lists them in NatureMotifs. Each function paints
// from back to front, relying on later shapes to cover the loose ends of earlier ones, and passes
// the shapes named in its entry to the Canvas by their index. Limbs and bands are stroked twice
// along one path, ink first and a narrower colour on top, so that the difference becomes the
// outline. Small features that need a larger one, such as the sun's smile, are parts nested in
// that one's PartDetail.
void Sun(Canvas& c, Rng& r) {
  std::string face = r.Pick({"#ffd23f", "#ffb703", "#ffca3a"});
  std::string ray = r.Pick({"#ff9f1c", "#ffd23f", "#fb8500"});
  std::vector<Vec> rays;
  // Points alternate between radius 160 and 225 every 15 degrees, which makes twelve rays. The
  // loop includes i = 24 because -90 + 360 lands on the first point again and so closes the open
  // polyline.
  for (int i = 0; i <= 24; ++i)
    rays.push_back(Polar({0, 0}, i % 2 == 0 ? 160 : 225, -90 + 15.0 * i));
  Path rayRing = Path::Polyline(rays);
  c.Part(2, rayRing, [&] {
    for (int i = 1; i < 24; i += 2) {  // each point from under the disc's edge
      c.Fill(Path::Polygon({Polar({0, 0}, 140, -90 + 15.0 * (i - 1)), rays[i],
                            Polar({0, 0}, 140, -90 + 15.0 * (i + 1))}),
             ray);
    }
  });
  Path disc = Path::Circle({0, 0}, 150);
  c.FilledPart(0, disc, face);
  // The face is a detail of the disc, and the smile inside it is a part of its own, with index 1.
  c.PartDetail(0, [&] {
    DotEye(c, {-50, -30}, 15);
    DotEye(c, {50, -30}, 15);
    Path smile;
    smile.MoveTo({-70, 30}).QuadTo({0, 100}, {70, 30});
    c.Part(1, smile, [&] { c.Line(smile, kLine); });
    Cheek(c, {-88, 22}, 20);
    Cheek(c, {88, 22}, 20);
  });
}

void Tree(Canvas& c, Rng& r) {
  std::string leaves = r.Pick({"#6cc551", "#52b788", "#95d5b2", "#ff9f1c", "#e76f51"});
  GroundShadow(c, {0, 222}, 160, 16);
  c.Fill(Path::Polygon({{-40, 220}, {-30, 20}, {30, 20}, {40, 220}}), "#a0522d");
  Path branch = Path::Polyline({{-20, 110}, {-130, 10}});
  c.Part(1, branch, [&] {
    // 30 of ink under 16 of brown leaves an edge of 7 on each side.
    c.Stroke(branch, kInk, 30);
    c.Stroke(branch, "#a0522d", 16);
  });
  Path crown = Bumpy({0, -80}, 170, 130, 9, 28);
  c.FilledPart(0, crown, leaves);
  for (Vec at : {Vec{-70, -110}, Vec{60, -60}, Vec{-10, -10}, Vec{80, -150}}) {
    c.Fill(Path::Circle(at, 18), "#ff595e");
    c.Shine(Path::Circle(at + Vec{-6, -6}, 5));
  }
  // The rope starts on the branch, which is at y = 110 - 100 * 90 / 110, about 28, when x = -110.
  // It ends at the tyre's top, 135 - 36 = 99, so moving one of the three means moving the others.
  c.Line(Path::Polyline({{-110, 28}, {-110, 100}}), kThin);
  Path tyre = Path::Circle({-110, 135}, 36);
  c.Part(2, tyre, [&] {
    c.Stroke(tyre, kInk, 26);
    c.Stroke(tyre, "#5a5a6e", 12);
  });
}

void Flower(Canvas& c, Rng& r) {
  std::string petal = r.Pick({"#ff70a6", "#ffd670", "#70d6ff", "#ff9770", "#b388eb"});
  std::string pot = r.Pick({"#e07a5f", "#3a86ff", "#ffca3a"});
  Path stem;
  stem.MoveTo({0, -50}).CubicTo({-30, 20}, {30, 80}, {0, 140});
  // Painted first because both ends are meant to vanish: the top behind the petals and the middle,
  // the bottom behind the pot.
  c.Part(0, stem, [&] {
    c.Stroke(stem, kInk, 22);
    c.Stroke(stem, "#52b788", 8);
  });
  Path leaf = LeafShape({8, 70}, {110, 20}, 32);
  c.Part(1, leaf, [&] {
    c.Fill(leaf, "#6cc551");
    c.Line(Path::Polyline({{20, 66}, {90, 30}}), kThin);
  });
  c.Fill(Path::Polygon({{-100, 130}, {100, 130}, {80, 240}, {-80, 240}}), pot);
  c.Fill(Path::RoundRect(-112, 118, 224, 36, 10), Darker(pot, 0.1));
  Vec centre{0, -120};
  for (int i = 0; i < 6; ++i) {
    // The petal is turned about its own centre by the angle at which it stands, so its long axis
    // points outwards. Its inner end is 70 - 44 = 26 from the flower's centre, under the disc of
    // radius 46 painted later.
    Path p = Path::Ellipse(Polar(centre, 70, -90 + 60.0 * i), 44, 34)
                 .Transformed(Xform::Rotate(-90 + 60.0 * i, Polar(centre, 70, -90 + 60.0 * i)));
    // One petal of six is the part: at -90 + 60 = -30 degrees it points up and to the right.
    if (i == 1) {
      c.Part(2, p, [&] { c.Fill(p, petal); });
    } else {
      c.Fill(p, petal);
    }
  }
  c.Fill(Path::Circle(centre, 46), "#ffca3a");
  DotEye(c, centre + Vec{-16, -6}, 7);
  DotEye(c, centre + Vec{16, -6}, 7);
  Smile(c, centre + Vec{0, 12}, 14, 6, kThin);
}

void StormCloud(Canvas& c, Rng& r) {
  std::string cloud = r.Pick({"#d3d3e0", "#b8c0ff", "#e0e0e0", "#cdeffd"});
  std::vector<Vec> bolt{{-10, 20}, {-60, 120}, {0, 110}, {-40, 230}};
  // The part's path is the zigzag of four points, while the painted bolt is a wider polygon around
  // it. A change to one needs a matching change to the other.
  c.Part(0, Path::Polyline(bolt), [&] {
    c.Fill(
        Path::Polygon({{0, 20}, {-70, 130}, {-10, 122}, {-40, 235}, {50, 95}, {-8, 102}, {40, 20}}),
        "#ffd23f");
  });
  for (Vec d : {Vec{-150, 80}, Vec{120, 90}, Vec{160, 170}}) {
    Path drop;
    // The drop starts and ends at its tip d; the second curve mirrors the first about the vertical
    // line through it.
    drop.MoveTo(d)
        .CubicTo(d + Vec{18, 26}, d + Vec{14, 44}, d + Vec{0, 44})
        .CubicTo(d + Vec{-14, 44}, d + Vec{-18, 26}, d);
    c.Fill(drop.Close(), "#4cc9f0");
  }
  Path body = Bumpy({0, -80}, 190, 90, 8, 36);
  c.FilledPart(1, body, cloud);
  DotEye(c, {-50, -90}, 12);
  DotEye(c, {50, -90}, 12);
  // The control point is above the ends, so the mouth bends down at its corners into a frown.
  c.Line(Path().MoveTo({-30, -40}).QuadTo({0, -62}, {30, -40}), kThin + 1);
}

void Rainbow(Canvas& c, Rng& r) {
  // The colours are fixed, so r goes unused; it stays in the signature because the motif table
  // holds functions of this form.
  std::vector<std::string> bands{"#ff595e", "#ff924c", "#ffca3a", "#8ac926", "#1982c4", "#6a4c93"};
  (void)r;
  for (size_t i = 0; i < bands.size(); ++i) {
    // Radii shrink by 22 per band. The ink of one band just meets the colour of the last: the
    // second reaches out to 198 + 13 = 211, and the first band's colour ends at 220 - 9 = 211.
    // Changing the spacing or a width breaks this.
    double radius = 220 - 22.0 * i;
    Path arc;
    arc.Arc({0, 120}, radius, 180, 360);
    if (i == 3) {
      // Index 3 in bands is the green one and becomes part 0. The callback refers to arc and i,
      // which live for one pass of the loop, so it must not be kept beyond it.
      c.PartAsDrawn(0, arc, [&] {
        c.Stroke(arc, kInk, 26);
        c.Stroke(arc, bands[i], 18);
      });
    } else {
      c.Stroke(arc, kInk, 26);
      c.Stroke(arc, bands[i], 18);
    }
  }
  // The clouds come last and cover the ends of the arcs at y = 120.
  c.Fill(Bumpy({150, 150}, 80, 40, 6, 20), "#ffffff");
  Path cloud = Bumpy({-150, 150}, 80, 40, 6, 20);
  c.FilledPart(1, cloud, "#ffffff");
}

void Mushroom(Canvas& c, Rng& r) {
  std::string cap = r.Pick({"#e63946", "#ff924c", "#8338ec", "#3a86ff"});
  GroundShadow(c, {0, 222}, 150, 16);
  Path stalk;
  stalk.MoveTo({-60, 20})
      .CubicTo({-70, 120}, {-80, 200}, {-70, 215})
      .LineTo({70, 215})
      .CubicTo({80, 200}, {70, 120}, {60, 20});
  stalk.Close();
  // The stalk as a stroke starts and ends where it meets the cap's lower edge.
  Path stalkLine;
  // The ends match the cap's lower edge, which at x = ±61 is at y = 30 + 60 * 0.36 * 0.64, about
  // 44. Reshaping that edge means moving them too.
  stalkLine.MoveTo({-61, 44})
      .CubicTo({-70, 130}, {-80, 200}, {-70, 215})
      .LineTo({70, 215})
      .CubicTo({80, 200}, {70, 130}, {61, 44});
  // Only when the stalk is the missing part is its colour also given as a detail; otherwise the
  // fill in the Part call below does the work. Both use the closed stalk, while the part's path is
  // the open line.
  if (c.IsMissing(3)) c.PartDetail(3, [&] { c.Flat(stalk, "#fff1d6"); });
  c.Part(3, stalkLine, [&] { c.Fill(stalk, "#fff1d6"); });
  c.PartDetail(3, [&] {
    DotEye(c, {-26, 110}, 10);
    DotEye(c, {26, 110}, 10);
    Path mouth;
    mouth.MoveTo({-18, 140}).QuadTo({0, 156}, {18, 140});
    c.Part(2, mouth, [&] { c.Line(mouth, kThin); });
  });
  Path dome;
  dome.MoveTo({-220, 30}).CubicTo({-220, -230}, {220, -230}, {220, 30});
  // The dome ends at the right, so the added curve returns to the left along the sagging lower
  // edge and completes the area. It covers the stalk's top, painted before.
  c.PartDetail(0, [&] { c.Flat(Path(dome).QuadTo({0, 60}, {-220, 30}).Close(), cap); });
  c.Part(0, dome, [&] { c.Line(dome, kOutline); });
  c.PartDetail(0, [&] {
    c.Line(Path().MoveTo({-220, 30}).QuadTo({0, 60}, {220, 30}), kOutline);
    Path spot = Path::Circle({60, -80}, 34);
    for (Vec at : {Vec{-90, -60}, Vec{-10, -140}, Vec{140, -10}, Vec{-160, 0}})
      c.Fill(Path::Circle(at, 22), "#ffffff");
    // This spot is a part within the cap's detail, since it lies on the cap.
    c.FilledPart(1, spot, "#ffffff");
  });
}

void Cactus(Canvas& c, Rng& r) {
  std::string green = r.Pick({"#52b788", "#74c69d", "#40916c"});
  std::string pot = r.Pick({"#e07a5f", "#f4a261", "#3a86ff", "#ffca3a"});
  Path armL;
  // The arc about {-110, 0} joins both straight pieces: 90 degrees is {-110, 40}, where the level
  // one ends, and 180 is {-150, 0}, where the upright one starts.
  armL.MoveTo({-50, 40}).LineTo({-110, 40}).Arc({-110, 0}, 40, 90, 180).LineTo({-150, -90});
  c.Part(0, armL, [&] {
    c.Stroke(armL, kInk, 56);
    c.Stroke(armL, green, 42);
  });
  Path armR;
  armR.MoveTo({50, -20}).LineTo({100, -20}).Arc({100, -60}, 40, 90, 0).LineTo({140, -140});
  c.Stroke(armR, kInk, 56);
  c.Stroke(armR, green, 42);
  // The trunk spans -55 to 55 and is painted after the arms, so it hides their ends at x = ±50.
  c.Fill(Path::RoundRect(-55, -200, 110, 360, 55), green);
  c.Line(Path::Polyline({{0, -170}, {0, 140}}), kThin);
  Path flower = Star({0, -205}, 34, 16, 5);
  c.Fill(flower, "#ff70a6");
  c.Fill(Path::Circle({0, -205}, 10), "#ffd23f");
  DotEye(c, {-20, -90}, 9);
  DotEye(c, {20, -90}, 9);
  Smile(c, {0, -65}, 14, 6, kThin);
  c.Fill(Path::Polygon({{-110, 130}, {110, 130}, {90, 240}, {-90, 240}}), pot);
  Path rim = Path::Polyline({{-120, 130}, {120, 130}});
  // The part's path is a straight line, but what is painted is a bar around it, from y = 114 to
  // 148, lying over the pot's top edge.
  c.Part(1, rim, [&] { c.Fill(Path::RoundRect(-124, 114, 248, 34, 10), Darker(pot, 0.1)); });
}

void Snowman(Canvas& c, Rng& r) {
  std::string scarf = r.Pick({"#e63946", "#3a86ff", "#2ec4b6", "#8338ec", "#ff9f1c"});
  c.Fill(Path::Ellipse({0, 215}, 200, 24), "#ffffff");
  // Visits {-170, -20} twice: out to one finger, back to the fork, then out to the other, so that
  // a single stroke draws both.
  std::vector<Vec> arm{{-90, 40}, {-170, -20}, {-200, -70}, {-170, -20}, {-220, -10}};
  // The other arm is the part, a plain bent line with no fork. Its points are written twice and
  // must stay the same in both places.
  c.Part(0, Path::Polyline({{90, 40}, {170, -20}, {190, -80}}), [&] {
    c.Stroke(Path::Polyline({{90, 40}, {170, -20}, {190, -80}}), "#8d5b4c", 10);
  });
  c.Stroke(Path::Polyline(arm), "#8d5b4c", 10);
  c.Fill(Path::Circle({0, 120}, 110), "#ffffff");
  c.Fill(Path::Circle({0, -50}, 85), "#ffffff");
  for (double y : {70.0, 120.0, 170.0}) c.Flat(Path::Circle({0, y}, 10), kInk);
  Path scarfLine;
  scarfLine.MoveTo({-70, 12}).QuadTo({0, 40}, {70, 12});
  c.Stroke(scarfLine, kInk, 34);
  c.Stroke(scarfLine, scarf, 22);
  // The tail starts on the scarf and is painted after it, so it hangs in front of the knot.
  Path tail = Path::Polyline({{40, 25}, {60, 110}});
  c.Part(2, tail, [&] {
    c.Stroke(tail, kInk, 34);
    c.Stroke(tail, scarf, 22);
  });
  c.Fill(Path::RoundRect(-60, -175, 120, 40, 8), "#3d3d4e");
  // The brim overlaps the hat's crown by 5 (from -140 to -135), which hides the crown's lower
  // edge.
  c.Fill(Path::RoundRect(-90, -140, 180, 20, 8), "#3d3d4e");
  DotEye(c, {-28, -65}, 10);
  DotEye(c, {28, -65}, 10);
  c.Fill(Path::Polygon({{-4, -45}, {4, -35}, {60, -30}}), "#ff9f1c");
  Path smile;
  smile.MoveTo({-36, -12}).QuadTo({0, 10}, {36, -12});
  c.Part(1, smile, [&] { c.Line(smile, kThin + 1); });
}

void Moon(Canvas& c, Rng& r) {
  std::string glow = r.Pick({"#ffe066", "#fff3b0", "#ffd23f"});
  Path crescent;
  crescent.MoveTo({40, -220})
      .CubicTo({-150, -220}, {-220, 0}, {-130, 140})
      .CubicTo({-60, 240}, {100, 240}, {170, 130});
  // The outer edge ran from the upper tip round the left to the lower one; these two curves return
  // along the hollow side to the start.
  crescent.CubicTo({40, 160}, {-70, 60}, {-40, -50}).CubicTo({-25, -140}, {0, -200}, {40, -220});
  crescent.Close();
  c.FilledPart(0, crescent, glow);
  DotEye(c, {-110, 40}, 11);
  Smile(c, {-90, 90}, 20, 8, kThin);
  Path star = Star({140, -100}, 60, 26, 5);
  c.Part(1, star, [&] { c.Fill(star, "#ffd23f"); });
  c.Fill(Star({90, 20}, 26, 11, 5), "#ffd23f");
  c.Fill(Star({200, 20}, 20, 9, 5), "#ffd23f");
}

void Mountains(Canvas& c, Rng& r) {
  std::string rock = r.Pick({"#8d99ae", "#9a8c98", "#6d6875", "#a3b18a"});
  c.Fill(Path::Circle({150, -150}, 55), "#ffd23f");
  std::vector<Vec> ridge{{-240, 200}, {-130, -40}, {-70, 40}, {20, -170},
                         {120, 20},   {170, -40},  {240, 200}};
  // The polygon closes the ridge along y = 200. That base is stroked by itself further down,
  // because the part is the skyline only.
  c.Flat(Path::Polygon(ridge), rock);
  c.Flat(Path::Polygon({{20, -170}, {-25, -70}, {0, -85}, {20, -60}, {45, -85}, {65, -70}}),
         "#ffffff");
  c.Flat(Path::Polygon({{-130, -40}, {-160, 25}, {-130, 10}, {-100, 25}}), "#ffffff");
  // Comes after the snow so that the ridge's ink lies over the white edges, which share the peaks
  // {20, -170} and {-130, -40}.
  c.Part(0, Path::Polyline(ridge), [&] { c.Line(Path::Polyline(ridge), kOutline); });
  c.Line(Path::Polyline({{-240, 200}, {240, 200}}), kOutline);
  Path river;
  river.MoveTo({20, 200}).CubicTo({-40, 150}, {60, 110}, {10, 60});
  c.Part(1, river, [&] { c.Stroke(river, "#4cc9f0", 16); });
  Path bird;
  bird.MoveTo({-200, -160}).QuadTo({-180, -185}, {-160, -160}).QuadTo({-140, -185}, {-120, -160});
  c.Part(2, bird, [&] { c.Line(bird, kThin); });
}

}  // namespace

// A name's position is the index its draw function must use. The mushroom's "stem" is fourth,
// hence part 3, although Mushroom paints it first.
std::vector<Motif> NatureMotifs() {
  return {
      {"sun",
       "nature",
       {{"disc", Kind::Loop}, {"smile", Kind::Arc}, {"rays", Kind::ZigZag, false}},
       Sun},
      {"tree",
       "nature",
       {{"crown", Kind::Loop}, {"branch", Kind::Line}, {"tyre swing", Kind::Loop, false}},
       Tree},
      {"flower",
       "nature",
       {{"stem", Kind::Curve}, {"leaf", Kind::Loop, false}, {"petal", Kind::Loop}},
       Flower},
      {"storm cloud", "nature", {{"lightning", Kind::ZigZag}, {"cloud", Kind::Loop}}, StormCloud},
      {"rainbow", "nature", {{"green band", Kind::Arc}, {"cloud", Kind::Loop}}, Rainbow},
      {"mushroom",
       "nature",
       {{"cap", Kind::Arc},
        {"spot", Kind::Loop, false},
        {"smile", Kind::Arc, false},
        {"stem", Kind::Arc}},
       Mushroom},
      {"cactus", "nature", {{"arm", Kind::Curve}, {"pot rim", Kind::Line}}, Cactus},
      {"snowman",
       "nature",
       {{"arm", Kind::ZigZag}, {"smile", Kind::Arc}, {"scarf end", Kind::Line}},
       Snowman},
      {"moon", "nature", {{"crescent", Kind::Loop, false}, {"star", Kind::ZigZag}}, Moon},
      {"mountains",
       "nature",
       {{"ridge", Kind::ZigZag, false}, {"river", Kind::Curve}, {"bird", Kind::Curve, false}},
       Mountains},
  };
}

}  // namespace levelgen
