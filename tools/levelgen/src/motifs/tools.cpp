// Tools and things to make with.
#include "kit.h"
#include "motif.h"

namespace levelgen {

namespace {

void Key(Canvas& c, Rng& r) {
  std::string metal = r.Pick({"#ffd23f", "#c0c6d0", "#f4a261", "#ffca3a"});
  Path bow = Path::Circle({-140, 0}, 80);
  c.Part(1, bow, [&] {
    c.Fill(bow, metal);
    c.Fill(Path::Circle({-140, 0}, 30), "#ffffff");
  });
  // The hole is normally filled with the bow, inside the callback. When part 1 is missing it is
  // drawn here instead, so the hole is there in both cases.
  if (c.IsMissing(1)) c.Fill(Path::Circle({-140, 0}, 30), "#ffffff");
  c.Fill(Path::RoundRect(-66, -22, 300, 44, 12), metal);
  // The teeth begin and end at y = 22, the shaft's lower edge. The part is the open zigzag, and
  // the polygon in the callback closes it along the shaft.
  std::vector<Vec> teeth{{90, 22},  {90, 70},  {120, 70}, {120, 40}, {150, 40},
                         {150, 80}, {185, 80}, {185, 40}, {215, 40}, {215, 22}};
  c.Part(0, Path::Polyline(teeth), [&] { c.Fill(Path::Polygon(teeth), metal); });
  c.Shine(Path::RoundRect(-40, -14, 200, 8, 4));
}

void Hammer(Canvas& c, Rng& r) {
  std::string grip = r.Pick({"#e63946", "#3a86ff", "#ff9f1c", "#52b788"});
  Path handle = Path::Polyline({{30, -90}, {150, 220}});
  c.Part(0, handle, [&] {
    // Here and in the other stroked pairs of these tools the ink is 14 wider than the colour,
    // which leaves 7 units of outline on each side. The ink must go first.
    c.Stroke(handle, kInk, 46);
    c.Stroke(handle, "#d4a373", 32);
  });
  c.Stroke(Path::Polyline({{118, 140}, {150, 220}}), kInk, 52);
  c.Stroke(Path::Polyline({{118, 140}, {150, 220}}), grip, 38);
  // The handle leans 120 across for 310 down, about 21 degrees from vertical, so this tilt sets
  // the head square to it. If the handle's slope changes, the angle has to change too.
  Xform tilt = Xform::Rotate(-21, {0, -130});
  c.Push(tilt);
  c.Fill(Path::RoundRect(-60, -180, 170, 100, 14), "#8d99ae");
  c.Fill(Path::RoundRect(110, -170, 40, 80, 8), "#6d7785");
  Path claw;
  // These coordinates are in the tilted frame, so the part has to stay between Push and Pop. The
  // path is the claw's upper edge only; the callback adds the underside to a copy and closes it
  // against the head.
  claw.MoveTo({-60, -170}).CubicTo({-120, -180}, {-170, -150}, {-200, -100});
  c.Part(1, claw, [&] {
    Path shape = claw;
    shape.CubicTo({-160, -120}, {-110, -100}, {-60, -90});
    c.Fill(shape.Close(), "#8d99ae");
  });
  c.Shine(Path::RoundRect(-40, -168, 120, 14, 7));
  c.Pop();
}

void Scissors(Canvas& c, Rng& r) {
  std::string grip = r.Pick({"#ff595e", "#1982c4", "#8ac926", "#ffca3a", "#6a4c93"});
  Path bladeA = Path::Polygon({{-10, 20}, {200, -150}, {215, -135}, {20, 40}});
  // The part is a single straight edge of the lower blade, while the callback fills the whole
  // four-cornered shape. The other blade is drawn later and lies on top.
  Path bladeB = Path::Polyline({{-10, -20}, {215, 140}});
  c.Part(1, bladeB, [&] {
    c.Fill(Path::Polygon({{-10, -20}, {215, 140}, {200, 155}, {-20, 10}}), "#dfe3ea");
  });
  c.Fill(bladeA, "#dfe3ea");
  // The two finger loops mirror each other across y = 0, with centres at -80 and 80 and opposite
  // angles. They are stroked, not filled, so the openings stay clear.
  Path loopA = Path::Ellipse({-130, -80}, 70, 52).Transformed(Xform::Rotate(30, {-130, -80}));
  Path loopB = Path::Ellipse({-130, 80}, 70, 52).Transformed(Xform::Rotate(-30, {-130, 80}));
  for (Vec from : {Vec{-80, -50}, Vec{-80, 50}}) {
    c.Stroke(Path::Polyline({from, {0, 0}}), kInk, 38);
    c.Stroke(Path::Polyline({from, {0, 0}}), grip, 24);
  }
  // The loops come after the shanks so that the rings cover the shanks' outer ends. The pivot disc
  // follows last, over the point where the shanks meet.
  c.Part(0, loopA, [&] {
    c.Stroke(loopA, kInk, 36);
    c.Stroke(loopA, grip, 22);
  });
  c.Stroke(loopB, kInk, 36);
  c.Stroke(loopB, grip, 22);
  c.Fill(Path::Circle({0, 0}, 14), "#8d99ae");
}

void Magnifier(Canvas& c, Rng& r) {
  std::string grip = r.Pick({"#8d5b4c", "#e63946", "#3a86ff", "#2f2a3d"});
  // Both ends have equal x and y, as does the lens centre at (-40, -40), so the handle points
  // straight out from the lens.
  Path handle = Path::Polyline({{85, 85}, {210, 210}});
  c.Part(1, handle, [&] {
    c.Stroke(handle, kInk, 52);
    c.Stroke(handle, grip, 38);
  });
  c.Flat(Path::Circle({-40, -40}, 150), "#cdeffd", 0.8);
  c.Shine(Path::Ellipse({-100, -100}, 30, 50).Transformed(Xform::Rotate(45, {-100, -100})));
  // This repeats the circle used for the glass, and the ring is stroked over the edge of the tint.
  // Keep both circles the same.
  Path rim = Path::Circle({-40, -40}, 150);
  c.Part(0, rim, [&] {
    c.Stroke(rim, kInk, 36);
    c.Stroke(rim, "#c0c6d0", 22);
  });
  c.Fill(Star({-40, -40}, 40, 18, 5), "#ffd23f");
}

void Paintbrush(Canvas& c, Rng& r) {
  std::string paint = r.Pick({"#ff595e", "#1982c4", "#8ac926", "#ff924c", "#6a4c93"});
  Path swoosh = Path::Wave({-230, 150}, {80, 150}, 3, 40);
  c.Part(0, swoosh, [&] {
    c.Stroke(swoosh, kInk, 40);
    c.Stroke(swoosh, paint, 26);
  });
  // The pivot is the middle of the metal collar's lower edge, where the bristles start, so that
  // point stays put when the angle changes. The paint stroke before and the drop after lie outside
  // this frame and are not tilted.
  c.Push(Xform::Rotate(35, {120, -40}));
  c.Fill(Path::RoundRect(100, -250, 40, 170, 20), "#d4a373");
  c.Fill(Path::RoundRect(92, -90, 56, 50, 6), "#c0c6d0");
  Path tip;
  tip.MoveTo({92, -40})
      .CubicTo({80, 20}, {110, 60}, {120, 90})
      .CubicTo({130, 60}, {160, 20}, {148, -40});
  c.Fill(tip.Close(), paint);
  c.Pop();
  Path drop;
  drop.MoveTo({195, 55})
      .CubicTo({250, 120}, {250, 200}, {195, 200})
      .CubicTo({140, 200}, {140, 120}, {195, 55});
  // The arguments are evaluated before Part runs, so the drop is already closed when the callback
  // fills it.
  c.Part(1, drop.Close(), [&] { c.Fill(drop, paint); });
}

void WateringCan(Canvas& c, Rng& r) {
  std::string tin = r.Pick({"#52b788", "#3a86ff", "#ff9f1c", "#e63946", "#8d99ae"});
  // The spout starts inside the can. The can is filled after the spout and both handles, so it
  // covers the ends that reach into it.
  std::vector<Vec> spout{{90, 60}, {215, -70}};
  c.Part(0, Path::Polyline(spout), [&] {
    c.Stroke(Path::Polyline(spout), kInk, 40);
    c.Stroke(Path::Polyline(spout), tin, 26);
  });
  // The rectangle's centre is (225, -79), the same point it is rotated about, so the head turns in
  // place at the end of the spout.
  c.Fill(Path::RoundRect(200, -96, 50, 34, 10).Transformed(Xform::Rotate(-45, {225, -79})),
         Darker(tin, 0.1));
  Path handle;
  handle.MoveTo({-130, -40}).CubicTo({-220, -40}, {-220, 130}, {-130, 130});
  c.Part(1, handle, [&] {
    c.Stroke(handle, kInk, 36);
    c.Stroke(handle, tin, 22);
  });
  Path top;
  top.MoveTo({-100, -80}).QuadTo({0, -180}, {100, -80});
  c.Part(2, top, [&] {
    c.Stroke(top, kInk, 34);
    c.Stroke(top, tin, 20);
  });
  c.Fill(Path::RoundRect(-130, -80, 250, 240, 30), tin);
  c.Shine(Path::RoundRect(-105, -55, 26, 170, 13));
  for (Vec d : {Vec{225, 0}, Vec{250, 50}, Vec{205, 60}}) c.Fill(Path::Circle(d, 10), "#4cc9f0");
}

void Pencil(Canvas& c, Rng& r) {
  std::string wood = r.Pick({"#ffca3a", "#ff595e", "#1982c4", "#8ac926"});
  Path doodle;
  doodle.MoveTo({-230, 200})
      .CubicTo({-180, 120}, {-120, 250}, {-60, 180})
      .CubicTo({-20, 130}, {30, 230}, {80, 180});
  c.Part(1, doodle, [&] { c.Line(doodle, kLine); });
  // Everything up to Pop is laid out as an upright pencil and tilted as a whole. The doodle was
  // drawn before this and keeps page coordinates.
  c.Push(Xform::Rotate(40, {0, 0}));
  c.Fill(Path::RoundRect(-50, -250, 100, 60, 14), "#ff8fab");
  c.Fill(Path::RoundRect(-50, -200, 100, 36, 4), "#c0c6d0");
  c.Fill(Path::Polygon({{-50, -166}, {50, -166}, {50, 120}, {-50, 120}}), wood);
  c.Line(Path::Polyline({{-16, -166}, {-16, 120}}), kThin);
  c.Line(Path::Polyline({{16, -166}, {16, 120}}), kThin);
  std::vector<Vec> tip{{-50, 120}, {0, 230}, {50, 120}};
  c.Flat(Path::Polygon(tip), "#f2cc8f");
  // At y = 190 the cone is 50 * 40 / 110, or about 18, wide on each side of the middle, so the
  // lead's corners sit on its edges.
  c.Flat(Path::Polygon({{-18, 190}, {0, 230}, {18, 190}}), kInk);
  // The part is the open V of the point, so no line is drawn along its join with the wood.
  c.Part(0, Path::Polyline(tip), [&] { c.Line(Path::Polyline(tip), kOutline); });
  c.Pop();
}

void LightBulb(Canvas& c, Rng& r) {
  std::string glow = r.Pick({"#fff3b0", "#ffe066", "#fff8d6"});
  for (int i = 0; i < 5; ++i) {
    // The angles are -170, -130, -90, -50 and -10. The third one points straight up, and it alone
    // is registered, so part 2 is set once.
    double a = -170 + 40.0 * i;
    Path ray = Path::Polyline({Polar({0, -60}, 180, a), Polar({0, -60}, 220, a)});
    if (i == 2) {
      c.Part(2, ray, [&] { c.Line(ray, kLine); });
    } else {
      c.Line(ray, kLine);
    }
  }
  Path glass;
  glass.MoveTo({-55, 100})
      .CubicTo({-60, 40}, {-140, 0}, {-140, -70})
      .CubicTo({-140, -150}, {-75, -200}, {0, -200});
  glass.CubicTo({75, -200}, {140, -150}, {140, -70}).CubicTo({140, 0}, {60, 40}, {55, 100});
  // The glow needs a closed shape, so a copy is closed. The original stays open at the neck and is
  // outlined as part 1.
  c.Flat(Path(glass).Close(), glow);
  c.Part(1, glass, [&] { c.Line(glass, kOutline); });
  // The first and last points are also the ends of the two support wires below, so move them
  // together.
  std::vector<Vec> wire{{-50, -60}, {-25, -30}, {0, -70}, {25, -30}, {50, -60}};
  c.Line(Path::Polyline({{-30, 100}, {-30, 0}, {-50, -60}}), kThin);
  c.Line(Path::Polyline({{30, 100}, {30, 0}, {50, -60}}), kThin);
  c.Part(0, Path::Polyline(wire), [&] { c.Stroke(Path::Polyline(wire), "#ff9f1c", kLine); });
  c.Shine(Path::Ellipse({-80, -100}, 18, 34).Transformed(Xform::Rotate(30, {-80, -100})));
  // The bands start at y = 100, 130 and 160 and are 30 high, so they stack without gaps down to y
  // = 190, where the cap begins. They are 60 wide on each side and so cover the neck's ends at 55.
  for (int i = 0; i < 3; ++i) c.Fill(Path::RoundRect(-60, 100.0 + 30 * i, 120, 30, 12), "#c0c6d0");
  c.Fill(Path::RoundRect(-30, 190, 60, 30, 14), "#3d3d4e");
}

}  // namespace

// As with the objects, list position equals Part index. Key paints its bow before its teeth, but
// the teeth are part 0 and so come first here.
std::vector<Motif> ToolMotifs() {
  return {
      {"key", "tool", {{"teeth", Kind::ZigZag}, {"bow", Kind::Loop}}, Key},
      {"hammer", "tool", {{"handle", Kind::Line}, {"claw", Kind::Curve}}, Hammer},
      {"scissors", "tool", {{"finger loop", Kind::Loop}, {"blade", Kind::Line}}, Scissors},
      {"magnifier", "tool", {{"rim", Kind::Loop}, {"handle", Kind::Line}}, Magnifier},
      {"paintbrush",
       "tool",
       {{"paint stroke", Kind::Curve, false}, {"paint drop", Kind::Loop}},
       Paintbrush},
      {"watering can",
       "tool",
       {{"spout", Kind::Line}, {"handle", Kind::Arc}, {"top handle", Kind::Arc}},
       WateringCan},
      {"pencil", "tool", {{"tip", Kind::ZigZag}, {"doodle", Kind::Curve, false}}, Pencil},
      {"light bulb",
       "tool",
       {{"filament", Kind::ZigZag}, {"glass", Kind::Arc}, {"ray", Kind::Line}},
       LightBulb},
  };
}

}  // namespace levelgen
