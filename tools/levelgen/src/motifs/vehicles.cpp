// Vehicles, drawn from the side.
#include "kit.h"
#include "motif.h"

namespace levelgen {

namespace {

// The hub takes 0.45 of the radius: the car's 56 gives 25.2, a number Car repeats as a plain 25
// where it draws a hub without its wheel.
void Wheel(Canvas& c, Vec at, double r) {
  c.Fill(Path::Circle(at, r), "#3d3d4e");
  c.Fill(Path::Circle(at, r * 0.45), "#dfe3ea");
}

// The paint is picked before anything is drawn and nothing later takes from r, so one seed gives
// the same colour whichever part is left out. The other motifs here keep to this too. y grows
// downwards, and later shapes cover earlier ones, so the order of the calls is part of the
// picture.
void Car(Canvas& c, Rng& r) {
  std::string paint = r.Pick({"#ff595e", "#1982c4", "#ffca3a", "#8ac926", "#ff924c", "#6a4c93"});
  GroundShadow(c, {0, 192}, 220, 16);
  Path antenna = Path::Polyline({{-80, -85}, {-130, -210}});
  c.Part(1, antenna, [&] { c.Line(antenna, kThin); });
  // The ball is drawn outside Part, so it stays in the picture and marks where a missing antenna
  // ends.
  c.Fill(Path::Circle({-130, -212}, 9), "#ff595e");
  Path roof;
  roof.MoveTo({-160, 20}).CubicTo({-140, -120}, {110, -120}, {160, 20});
  // Closing a copy leaves roof itself open. The part's line then has no bottom edge, which the
  // body would hide anyway: the roof ends at y 20 and the body starts at y 10.
  c.Flat(Path(roof).Close(), paint);
  c.Part(2, roof, [&] { c.Line(roof, kOutline); });
  Path glassL;
  glassL.MoveTo({-120, 10}).CubicTo({-105, -70}, {-30, -78}, {-10, -76}).LineTo({-10, 10});
  Path glassR;
  glassR.MoveTo({10, 10}).LineTo({10, -76}).CubicTo({50, -74}, {110, -60}, {125, 10});
  c.Fill(glassL.Close(), "#cdeffd");
  c.Fill(glassR.Close(), "#cdeffd");
  c.Fill(Path::RoundRect(-225, 10, 450, 120, 46), paint);
  c.Shine(Path::RoundRect(-190, 30, 150, 16, 8));
  c.Fill(Path::Ellipse({212, 60}, 14, 20), "#fff3b0");
  c.Fill(Path::RoundRect(-235, 84, 40, 22, 10), "#c0c6d0");
  Wheel(c, {-120, 135}, 56);
  Path front = Path::Circle({125, 135}, 56);
  c.Part(0, front, [&] { Wheel(c, {125, 135}, 56); });
  // Wheel draws tyre and hub together, so without the front wheel its hub is put back alone,
  // showing where the circle belongs.
  if (c.IsMissing(0)) c.Fill(Path::Circle({125, 135}, 25), "#dfe3ea");
}

void Bicycle(Canvas& c, Rng& r) {
  std::string paint = r.Pick({"#e63946", "#3a86ff", "#2ec4b6", "#ff9f1c", "#8338ec"});
  Vec rear{-150, 90}, bracket{-5, 90}, seat{-50, -40}, head{100, -50}, hub{150, 90};
  GroundShadow(c, {0, 190}, 230, 14);
  Path rearWheel = Path::Circle(rear, 88), frontWheel = Path::Circle(hub, 88);
  // The narrow stroke on top of the wide one leaves an ink rim of (16 - 6) / 2 = 5 on each side.
  // The frame's tube below works the same way with a rim of 6.
  auto tyre = [&](const Path& p) {
    c.Stroke(p, kInk, 16);
    c.Stroke(p, "#5a5a6e", 6);
  };
  tyre(rearWheel);
  c.Part(1, frontWheel, [&] { tyre(frontWheel); });
  // Both hubs are drawn outside the part, so the front one still marks the centre when its wheel
  // is missing.
  for (Vec at : {rear, hub}) c.Fill(Path::Circle(at, 10), "#c0c6d0");
  // The frame part has to be one unbroken stroke, so the points run rear, bracket, seat, head, hub
  // without going back. The tube from rear to seat does not fit into that stroke and is drawn
  // separately, so it is there even without the frame.
  std::vector<Vec> frame{rear, bracket, seat, head, hub};
  auto tube = [&](const Path& p) {
    c.Stroke(p, kInk, 22);
    c.Stroke(p, paint, 10);
  };
  tube(Path::Polyline({rear, seat}));
  c.Part(0, Path::Polyline(frame), [&] { tube(Path::Polyline(frame)); });
  c.Fill(Path::Circle(bracket, 18), "#c0c6d0");
  c.Line(Path::Polyline({seat, {-62, -78}}), 10);
  // The saddle spans y -100 to -76 and comes after its post, whose top at y -78 it hides.
  c.Fill(Path::RoundRect(-110, -100, 90, 24, 12), "#3d3d4e");
  Path bars;
  bars.MoveTo(head).LineTo({90, -100}).CubicTo({110, -130}, {160, -120}, {170, -100});
  c.Part(2, bars, [&] { c.Line(bars, 10); });
  c.Line(Path::Polyline({bracket, {25, 130}}), 10);
}

void Sailboat(Canvas& c, Rng& r) {
  // The hull colour is picked before the sail colour; swapping the two lines would change both for
  // the same seed.
  std::string hull = r.Pick({"#e63946", "#3a86ff", "#ffca3a", "#8d5b4c"});
  std::string sail = r.Pick({"#ffffff", "#fff3b0", "#ffd6e0", "#cdeffd"});
  Path waves = Path::Wave({-240, 190}, {240, 190}, 8, 14);
  c.Part(2, waves, [&] { c.Stroke(waves, "#4cc9f0", 14); });
  Path mast = Path::Polyline({{0, 110}, {0, -230}});
  // The mast reaches down to y 110 and the hull, drawn later, starts at y 100, so the foot is
  // hidden.
  c.Part(1, mast, [&] { c.Line(mast, 10); });
  c.Fill(Path::Polygon({{0, -232}, {70, -210}, {0, -188}}), "#ff595e");
  std::vector<Vec> big{{16, -200}, {16, 80}, {190, 80}};
  c.Part(0, Path::Polygon(big), [&] { c.Fill(Path::Polygon(big), sail); });
  // The smaller sail belongs to no part and remains beside the gap when the big one is missing.
  // Each sail keeps 16 away from the mast's centre line.
  c.Fill(Path::Polygon({{-16, -160}, {-16, 80}, {-150, 80}}), Darker(sail, 0.06));
  c.Fill(Path::Polygon({{-210, 100}, {210, 100}, {150, 175}, {-160, 175}}), hull);
  c.Flat(Path::Polygon({{-195, 118}, {195, 118}, {185, 132}, {-185, 132}}), Lighter(hull, 0.4));
}

void Rocket(Canvas& c, Rng& r) {
  std::string body = r.Pick({"#f1f1f1", "#ffd6e0", "#cdeffd", "#fff3b0"});
  std::string trim = r.Pick({"#e63946", "#3a86ff", "#8338ec", "#ff9f1c"});
  std::vector<Vec> flame{{-55, 150}, {-40, 215}, {-18, 170}, {0, 245},
                         {18, 170},  {40, 215},  {55, 150}};
  // The stroke is the open zigzag from one end of the nozzle to the other, while the fill uses the
  // same points as a polygon. The edge that closes it lies along y 150, the base of the hull.
  c.Part(2, Path::Polyline(flame), [&] {
    c.Fill(Path::Polygon(flame), "#ffb703");
    c.Flat(Path::Polygon({{-28, 150}, {0, 205}, {28, 150}}), "#fff3b0");
  });
  std::vector<Vec> finL{{-70, 40}, {-140, 120}, {-140, 170}, {-70, 130}};
  // The open line leaves out the fin's inner edge at x -70. The hull is drawn later and is wider
  // there, about 75 at y 100, so that edge never shows.
  c.Part(1, Path::Polyline(finL), [&] { c.Fill(Path::Polygon(finL), trim); });
  c.Fill(Path::Polygon({{70, 40}, {140, 120}, {140, 170}, {70, 130}}), trim);
  Path hull;
  hull.MoveTo({0, -240})
      .CubicTo({90, -170}, {90, -20}, {70, 150})
      .LineTo({-70, 150})
      .CubicTo({-90, -20}, {-90, -170}, {0, -240});
  c.Fill(hull.Close(), body);
  Path nose;
  // The lower corners at x 66 and -66, y -140, sit on the side of the hull, which is about 65 wide
  // from the middle at y -136. A change to the hull's curve needs new corners here.
  nose.MoveTo({0, -240})
      .CubicTo({40, -210}, {58, -175}, {66, -140})
      .QuadTo({0, -120}, {-66, -140})
      .CubicTo({-58, -175}, {-40, -210}, {0, -240});
  c.Fill(nose.Close(), trim);
  Path window = Path::Circle({0, -40}, 42);
  // The glint is drawn inside the part, so it cannot be left floating on the body when the window
  // is missing.
  c.Part(0, window, [&] {
    c.Fill(window, "#4cc9f0");
    c.Shine(Path::Ellipse({-14, -54}, 12, 8));
  });
  c.Fill(Path::RoundRect(-10, 40, 20, 110, 10), trim);
}

void Airplane(Canvas& c, Rng& r) {
  std::string paint = r.Pick({"#ffca3a", "#ff595e", "#8ac926", "#1982c4"});
  Path trail;
  trail.MoveTo({-240, 200})
      .CubicTo({-150, 210}, {-60, 180}, {-80, 120})
      .CubicTo({-100, 60}, {-190, 90}, {-150, 140});
  // The trail stops at y 60, just below the body, whose lower edge is at about y 41 there, so the
  // body drawn later covers none of this end.
  trail.CubicTo({-120, 180}, {-60, 120}, {-120, 60});
  c.Part(0, trail, [&] { c.Stroke(trail, kInk, kLine, 0.35); });
  std::vector<Vec> fin{{-170, -20}, {-210, -120}, {-150, -120}, {-100, -20}};
  // The fin's base at y -20 lies inside the body, which is drawn later, so the part's line leaves
  // that edge out.
  c.Part(2, Path::Polyline(fin), [&] { c.Fill(Path::Polygon(fin), Darker(paint, 0.1)); });
  Path body;
  body.MoveTo({-200, -10})
      .CubicTo({-100, -70}, {140, -70}, {190, -10})
      .CubicTo({210, 20}, {200, 50}, {150, 50});
  body.LineTo({-150, 40}).CubicTo({-190, 40}, {-210, 20}, {-200, -10});
  c.Fill(body.Close(), paint);
  // The centres are at x -60, 0 and 60. Writing -60.0 keeps the sum a double; an int computed from
  // i would be a narrowing conversion inside the braces and would not compile.
  for (int i = 0; i < 3; ++i) c.Fill(Path::Circle({-60.0 + 60 * i, -10}, 16), "#cdeffd");
  c.Fill(Path::Polygon({{-30, 10}, {70, 10}, {20, 130}, {-40, 130}}), Darker(paint, 0.12));
  c.Fill(Path::Circle({200, 15}, 14), "#c0c6d0");
  // The propeller's middle, (-80 + 110) / 2 = 15, is the height of the spinner, which is drawn
  // outside the part and stays.
  Path prop = Path::Polyline({{210, -80}, {210, 110}});
  c.Part(1, prop, [&] {
    c.Stroke(prop, kInk, 22);
    c.Stroke(prop, "#c0c6d0", 8);
  });
}

void Train(Canvas& c, Rng& r) {
  std::string paint = r.Pick({"#e63946", "#3a86ff", "#2ec4b6", "#8338ec"});
  std::string boiler = r.Pick({"#3d3d4e", "#52b788", "#ff9f1c"});
  GroundShadow(c, {0, 200}, 230, 14);
  c.Line(Path::Polyline({{-240, 205}, {240, 205}}), kLine);
  Path smoke;
  smoke.MoveTo({60, -80})
      .CubicTo({40, -130}, {90, -150}, {70, -180})
      .CubicTo({50, -210}, {0, -200}, {-10, -230});
  smoke.CubicTo({-20, -250}, {-80, -250}, {-110, -220});
  // The part's path is a single curve rising from the chimney, but its drawing is three puffs set
  // near that curve and not the curve itself. Moving one means moving the other.
  c.Part(0, smoke, [&] {
    for (Vec at : {Vec{70, -150}, Vec{20, -205}, Vec{-60, -225}})
      c.Fill(Bumpy(at, 26, 20, 5, 10), "#f1f1f1");
  });
  // The chimney comes after the smoke so that it covers the start of the curve at y -80, below its
  // top at y -100.
  c.Fill(Path::Polygon({{40, -20}, {40, -100}, {80, -100}, {80, -20}}), boiler);
  c.Fill(Path::RoundRect(28, -112, 64, 22, 8), Darker(boiler, 0.2));
  c.Fill(Path::RoundRect(-200, -160, 140, 240, 14), paint);
  c.Fill(Path::RoundRect(-220, -180, 180, 30, 12), Darker(paint, 0.2));
  c.Fill(Path::RoundRect(-170, -130, 80, 70, 10), "#cdeffd");
  c.Fill(Path::RoundRect(-70, -30, 250, 110, 40), boiler);
  c.Fill(Path::RoundRect(-210, 70, 400, 40, 14), paint);
  std::vector<Vec> grill{{182, 90}, {190, 176}, {206, 112}, {218, 176}, {228, 150}};
  c.Fill(Path::Polygon({{180, 80}, {245, 180}, {180, 180}}), "#c0c6d0");
  c.Part(2, Path::Polyline(grill), [&] { c.Line(Path::Polyline(grill), kThin); });
  c.Fill(Path::Circle({-140, 160}, 48), "#3d3d4e");
  c.Fill(Path::Circle({-140, 160}, 18), "#dfe3ea");
  c.Fill(Path::Circle({0, 165}, 40), "#3d3d4e");
  c.Fill(Path::Circle({0, 165}, 15), "#dfe3ea");
  Path wheel = Path::Circle({110, 165}, 40);
  c.Part(1, wheel, [&] {
    c.Fill(wheel, "#3d3d4e");
    c.Fill(Path::Circle({110, 165}, 15), "#dfe3ea");
  });
  // The rod is drawn after the wheels and outside the part, so its end still points to the centre
  // of a missing front wheel.
  c.Line(Path::Polyline({{-140, 160}, {110, 165}}), 10);
  c.Fill(Path::Circle({170, 20}, 16), "#fff3b0");
}

void HotAirBalloon(Canvas& c, Rng& r) {
  std::string a = r.Pick({"#ff595e", "#ffca3a", "#1982c4", "#8ac926", "#ff924c"});
  std::string b = r.Pick({"#ffffff", "#6a4c93", "#fff3b0", "#ffd6e0"});
  Path envelope;
  envelope.MoveTo({-60, 90})
      .CubicTo({-220, -10}, {-200, -240}, {0, -240})
      .CubicTo({200, -240}, {220, -10}, {60, 90});
  envelope.Close();
  // Colour, stripe and seams make sense only with the envelope, so they are tied to part 0 as
  // details. They come before the outline, which therefore lies on top of their edges.
  c.PartDetail(0, [&] {
    c.Flat(envelope, a);
    Path stripe;
    stripe.MoveTo({0, -240})
        .CubicTo({-90, -190}, {-90, 10}, {-20, 90})
        .LineTo({20, 90})
        .CubicTo({90, 10}, {90, -190}, {0, -240});
    c.Flat(stripe.Close(), b);
    Path seam;
    seam.MoveTo({0, -240}).CubicTo({-150, -180}, {-150, 20}, {-60, 90});
    c.Part(2, seam, [&] { c.Line(seam, kThin); });
    c.Line(Path().MoveTo({0, -240}).CubicTo({150, -180}, {150, 20}, {60, 90}), kThin);
  });
  c.Part(0, envelope, [&] { c.Line(envelope, kOutline); });
  c.PartDetail(0, [&] {
    c.Shine(Path::Ellipse({-90, -150}, 18, 34).Transformed(Xform::Rotate(30, {-90, -150})));
  });
  // Only the left rope is a part; its mirror image on the right is always drawn. The collar and
  // basket come later and cover the rope ends.
  Path rope = Path::Polyline({{-56, 96}, {-45, 170}});
  c.Part(1, rope, [&] { c.Line(rope, kThin); });
  c.Line(Path::Polyline({{56, 96}, {45, 170}}), kThin);
  c.Fill(Path::RoundRect(-66, 90, 132, 18, 8), Darker(a, 0.2));
  c.Fill(Path::Polygon({{-60, 170}, {60, 170}, {50, 240}, {-50, 240}}), "#c68642");
  c.Line(Path::Polyline({{-56, 200}, {56, 200}}), kThin);
}

}  // namespace

// The position of a part in its list is the number its drawing function passes to Part: for the
// car, wheel is 0, antenna 1 and roof 2. Reordering a list without the function would name the
// wrong part. A part marked false is drawn but never becomes a level, so the bicycle offers three
// candidates and each other motif two. The motif's name also seeds the colours when candidates are
// scored, so renaming changes them.
std::vector<Motif> VehicleMotifs() {
  return {
      {"car",
       "vehicle",
       {{"wheel", Kind::Loop}, {"antenna", Kind::Line}, {"roof", Kind::Arc, false}},
       Car},
      {"bicycle",
       "vehicle",
       {{"frame", Kind::ZigZag}, {"wheel", Kind::Loop}, {"handlebar", Kind::Curve}},
       Bicycle},
      {"sailboat",
       "vehicle",
       {{"sail", Kind::Loop}, {"mast", Kind::Line}, {"waves", Kind::Curve, false}},
       Sailboat},
      {"rocket",
       "vehicle",
       {{"window", Kind::Loop}, {"fin", Kind::ZigZag}, {"flame", Kind::ZigZag, false}},
       Rocket},
      {"airplane",
       "vehicle",
       {{"loop trail", Kind::Curve}, {"propeller", Kind::Line}, {"tail fin", Kind::ZigZag, false}},
       Airplane},
      {"train",
       "vehicle",
       {{"smoke", Kind::Curve}, {"wheel", Kind::Loop}, {"cowcatcher", Kind::ZigZag, false}},
       Train},
      {"hot air balloon",
       "vehicle",
       {{"envelope", Kind::Loop}, {"rope", Kind::Line}, {"seam", Kind::Curve, false}},
       HotAirBalloon},
  };
}

}  // namespace levelgen
