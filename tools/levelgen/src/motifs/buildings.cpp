// Buildings and shelters.
#include "kit.h"
#include "motif.h"

namespace levelgen {

namespace {

// Draws six buildings on a Canvas and hands them out as a table of motifs. A draw function picks
// its colours from the Rng, then paints from back to front, so that later shapes hide the joins of
// earlier ones. Shapes that count as parts go through Part, PartDetail or FilledPart under an
// index, which is the position of the part's name in BuildingMotifs. Arch supplies the rounded
// doorways as open paths, and callers close a copy when they need an area to colour. Y grows
// downwards, so its arc from 180 to 360 degrees passes over the top.
Path Arch(double x0, double x1, double bottom, double springY) {
  double r = (x1 - x0) / 2;
  Path p;
  p.MoveTo({x0, bottom})
      .LineTo({x0, springY})
      .Arc({x0 + r, springY}, r, 180, 360)
      .LineTo({x1, bottom});
  return p;
}

void House(Canvas& c, Rng& r) {
  std::string wall = r.Pick({"#ffe8a3", "#ffd6e0", "#cdeffd", "#e2f0cb", "#f1e3d3"});
  std::string roof = r.Pick({"#e63946", "#3a86ff", "#8d5b4c", "#6a4c93", "#2ec4b6"});
  GroundShadow(c, {0, 222}, 210, 14);
  Path smoke;
  smoke.MoveTo({110, -180}).CubicTo({80, -210}, {140, -230}, {110, -260});
  c.Part(2, smoke, [&] { c.Stroke(smoke, kInk, kLine, 0.4); });
  // The chimney must come before the roof, which covers its lower left: at x = 80 the slope is at
  // y = -205 + 80 = -125, while the chimney reaches down to -80.
  c.Fill(Path::RoundRect(80, -180, 50, 100, 4), Darker(wall, 0.25));
  c.Fill(Path::Polygon({{-150, -20}, {150, -20}, {150, 215}, {-150, 215}}), wall);
  // Only the two slopes belong to the part's path; filling them as a polygon closes the shape
  // along the eaves. The eaves at y = -10 overlap the wall's top at -20, so no gap shows.
  std::vector<Vec> roofLine{{-195, -10}, {0, -205}, {195, -10}};
  c.Part(0, Path::Polyline(roofLine), [&] { c.Fill(Path::Polygon(roofLine), roof); });
  Path door = Arch(-40, 40, 215, 110);
  // Path(door) is a copy: Close adds the threshold to the coloured area while door itself stays
  // open for the part. The arch has radius 40, so it peaks at y = 110 - 40 = 70.
  c.Flat(Path(door).Close(), Darker(wall, 0.35));
  c.Part(1, door, [&] { c.Line(door, kOutline); });
  c.Flat(Path::Circle({22, 165}, 6), kInk);
  for (double x : {-110.0, 60.0}) {
    c.Fill(Path::RoundRect(x, 40, 54, 54, 6), "#cdeffd");
    // The bars cross in the middle of the 54-unit pane, 27 from its left and top edges, hence y =
    // 40 + 27 = 67 for the level one.
    c.Line(Path::Polyline({{x + 27, 40}, {x + 27, 94}}), kThin);
    c.Line(Path::Polyline({{x, 67}, {x + 54, 67}}), kThin);
  }
  c.Fill(Path::Circle({0, -90}, 26), "#cdeffd");
}

void Castle(Canvas& c, Rng& r) {
  std::string stone = r.Pick({"#d3d3e0", "#f1e3d3", "#e0d4f5", "#ffe8c2"});
  std::string roof = r.Pick({"#e63946", "#3a86ff", "#8338ec", "#2ec4b6"});
  GroundShadow(c, {0, 220}, 230, 14);
  for (int s : {-1, 1}) {
    // A tower is 100 wide around x = ±170, so its inner side falls at ±120, exactly where the wall
    // between the towers begins.
    c.Fill(Path::RoundRect(s * 170.0 - 50, -80, 100, 295, 4), stone);
    c.Fill(Path::Polygon({{s * 170.0 - 64, -80}, {s * 170.0, -200}, {s * 170.0 + 64, -80}}), roof);
    c.Fill(Path::RoundRect(s * 170.0 - 14, -30, 28, 46, 14), "#3d3d4e");
  }
  c.Line(Path::Polyline({{170, -200}, {170, -290}}), kThin);
  std::vector<Vec> flag{{170, -290}, {262, -261}, {170, -232}};
  c.Part(1, Path::Polygon(flag), [&] { c.Fill(Path::Polygon(flag), "#ffca3a"); });
  std::vector<Vec> top{{-120, -10}};
  double x = -120;
  // Five steps of 48 span the wall from -120 to 120. A step climbs to -50, runs 24 along the top,
  // drops to -10 and runs 24 across the gap: the first is high from x = -120 to -96 and low from
  // there to -72.
  for (int i = 0; i < 5; ++i) {
    top.push_back({x, -50});
    top.push_back({x + 24, -50});
    top.push_back({x + 24, -10});
    top.push_back({x + 48, -10});
    x += 48;
  }
  // The last point has to lie on the wall's right edge, because the wall polygon carries straight
  // on down from it. Five steps of 48 end at the same spot, so a new tooth width or count must
  // still add up to 240.
  top.back() = {120, -10};
  std::vector<Vec> wall = top;
  wall.push_back({120, 215});
  wall.push_back({-120, 215});
  // Coloured without ink, since the edges are stroked one by one: the sides just below, the top as
  // part 0.
  c.Flat(Path::Polygon(wall), Darker(stone, 0.06));
  c.Line(Path::Polyline({{-120, -10}, {-120, 215}}), kOutline);
  c.Line(Path::Polyline({{120, -10}, {120, 215}}), kOutline);
  c.Part(0, Path::Polyline(top), [&] { c.Line(Path::Polyline(top), kOutline); });
  Path gate = Arch(-55, 55, 215, 110);
  c.Flat(Path(gate).Close(), "#8d5b4c");
  // The bars start at y = 80 to stay under the arch, whose curve at x = 25 is at 110 - sqrt(55 *
  // 55 - 25 * 25), about 61.
  for (double gx : {-25.0, 0.0, 25.0}) c.Line(Path::Polyline({{gx, 80}, {gx, 212}}), kThin);
  c.Part(2, gate, [&] { c.Line(gate, kOutline); });
  c.Fill(Path::RoundRect(-14, 20, 28, 46, 14), "#3d3d4e");
}

void Tent(Canvas& c, Rng& r) {
  std::string cloth = r.Pick({"#ff924c", "#52b788", "#3a86ff", "#ffca3a", "#e63946"});
  GroundShadow(c, {0, 205}, 240, 14);
  Path rope = Path::Polyline({{0, -190}, {235, 195}});
  c.Part(1, rope, [&] { c.Line(rope, kThin); });
  // The peg follows the rope so that it covers the rope's end at {235, 195}.
  c.Fill(Path::RoundRect(225, 180, 14, 30, 4), "#8d5b4c");
  std::vector<Vec> body{{-220, 200}, {0, -190}, {220, 200}};
  c.Fill(Path::Polygon(body), cloth);
  c.Flat(Path::Polygon({{0, -190}, {220, 200}, {120, 200}}), Darker(cloth, 0.12));
  std::vector<Vec> door{{-70, 200}, {0, 20}, {70, 200}};
  c.PartDetail(0, [&] { c.Flat(Path::Polygon(door), "#3d3d4e"); });
  c.Part(0, Path::Polyline(door), [&] { c.Line(Path::Polyline(door), kOutline); });
  Path flap;
  flap.MoveTo({0, 20}).QuadTo({-40, 130}, {-110, 200});
  c.PartDetail(0, [&] {
    // The flap sits inside the door's detail because it hangs from the door's top. Its part is the
    // curved edge alone; the filled copy runs on to the door's left foot at {-70, 200} and closes
    // back up along the door's edge.
    c.Part(2, flap, [&] { c.Fill(Path(flap).LineTo({-70, 200}).Close(), Lighter(cloth, 0.2)); });
  });
  c.Line(Path::Polyline({{0, -190}, {0, -230}}), 10);
  c.Fill(Path::Polygon({{0, -232}, {50, -218}, {0, -204}}), "#ff595e");
}

void Lighthouse(Canvas& c, Rng& r) {
  std::string stripe = r.Pick({"#e63946", "#3a86ff", "#2ec4b6"});
  c.Stroke(Path::Wave({-240, 215}, {240, 215}, 8, 10), "#4cc9f0", 12);
  // Two beams alike: a soft light edged in ink.
  std::vector<Vec> beam{{-240, -200}, {-20, -140}, {-240, -80}};
  c.PartDetail(1, [&] { c.Flat(Path::Polygon(beam), "#fff3b0", 0.8); });
  c.Part(1, Path::Polyline(beam), [&] { c.Line(Path::Polyline(beam), kOutline); });
  // Mirrors the beam that is part 1. The tips at x = ±20 end up behind the lamp room, which is
  // painted later from -58 to 58, and the far ends get no ink because both polylines are open.
  std::vector<Vec> otherBeam{{240, -200}, {20, -140}, {240, -80}};
  c.Flat(Path::Polygon(otherBeam), "#fff3b0", 0.8);
  c.Line(Path::Polyline(otherBeam), kOutline);
  std::vector<Vec> tower{{-70, -90}, {70, -90}, {100, 205}, {-100, 205}};
  c.Fill(Path::Polygon(tower), "#ffffff");
  c.Flat(Path::Polygon({{-78, -10}, {78, -10}, {85, 40}, {-85, 40}}), stripe);
  c.Flat(Path::Polygon({{-92, 110}, {92, 110}, {98, 170}, {-98, 170}}), stripe);
  // Stroked a second time because the stripes paint over the first outline and stick out a little:
  // at y = 40 the tower reaches about 83 from the centre, the stripe 85.
  c.Line(Path::Polygon(tower), kOutline);
  Path stripeEdge;
  stripeEdge.MoveTo({-88, 80}).QuadTo({0, 100}, {88, 80});
  c.Part(2, stripeEdge, [&] { c.Line(stripeEdge, kThin); });
  c.Fill(Path::RoundRect(-32, 150, 64, 55, 10), "#8d5b4c");
  c.Fill(Path::RoundRect(-95, -110, 190, 24, 8), "#3d3d4e");
  c.Fill(Path::RoundRect(-58, -190, 116, 82, 8), "#fff3b0");
  c.Line(Path::Polyline({{-20, -190}, {-20, -110}}), kThin);
  c.Line(Path::Polyline({{20, -190}, {20, -110}}), kThin);
  Path dome;
  dome.MoveTo({-70, -190}).CubicTo({-60, -260}, {60, -260}, {70, -190});
  c.Part(0, dome, [&] { c.Fill(Path(dome).Close(), stripe); });
  c.Line(Path::Polyline({{-75, -190}, {75, -190}}), kOutline);
}

void Windmill(Canvas& c, Rng& r) {
  std::string wall = r.Pick({"#f1e3d3", "#ffe8a3", "#d3d3e0", "#ffd6e0"});
  std::string cap = r.Pick({"#8d5b4c", "#e63946", "#3a86ff"});
  GroundShadow(c, {0, 222}, 160, 14);
  c.Fill(Path::Polygon({{-70, -80}, {70, -80}, {120, 215}, {-120, 215}}), wall);
  Path door = Arch(-34, 34, 215, 150);
  c.PartDetail(1, [&] { c.Flat(Path(door).Close(), "#8d5b4c"); });  // no door, no doorway
  c.Part(1, door, [&] { c.Line(door, kOutline); });
  c.Fill(Path::Circle({0, 40}, 26), "#cdeffd");
  Path roof;
  roof.MoveTo({-86, -74}).CubicTo({-80, -170}, {80, -170}, {86, -74});
  c.Part(2, roof, [&] { c.Fill(Path(roof).Close(), cap); });
  Vec hub{0, -110};
  for (int i = 0; i < 4; ++i) {
    double a = 45 + 90.0 * i;
    // A sail is built pointing along +x from the hub and then turned about it by 45, 135, 225 or
    // 315 degrees. The arm takes the same angle through Polar, so the two stay together.
    Xform turn = Xform::Rotate(a, hub);
    Path sail = Path::Polygon({{hub.x + 30, hub.y - 14},
                               {hub.x + 215, hub.y - 14},
                               {hub.x + 215, hub.y - 62},
                               {hub.x + 60, hub.y - 62}});
    sail = sail.Transformed(turn);
    c.Line(Path::Polyline({hub, Polar(hub, 220, a)}), 10);
    // Just one of the four equal sails is the part: the one at 135 degrees, pointing down and to
    // the left.
    if (i == 1) {
      c.FilledPart(0, sail, "#ffffff");
    } else {
      c.Fill(sail, "#ffffff");
    }
  }
  // Comes last to cover the point where the four arms meet.
  c.Fill(Path::Circle(hub, 16), "#3d3d4e");
}

void Igloo(Canvas& c, Rng& r) {
  std::string ice = r.Pick({"#e0f4ff", "#f1f5ff", "#dff7f0"});
  c.Fill(Path::Ellipse({0, 190}, 250, 34), "#ffffff");
  Path dome;
  dome.MoveTo({-210, 180}).CubicTo({-210, -120}, {210, -120}, {210, 180});
  c.PartDetail(0, [&] {
    c.Flat(Path(dome).Close(), ice);
    for (double y : {120.0, 60.0}) {
      // The half width follows the dome, which narrows upwards: at y = 120 its curve is about 204
      // from the centre line.
      double half = y > 100 ? 204 : 188;
      c.Stroke(Path::Polyline({{-half, y}, {half, y}}), "#9ecbe8", kThin);
    }
    Path course;
    course.MoveTo({-145, 12}).QuadTo({0, -6}, {145, 12});
    c.Part(2, course, [&] { c.Stroke(course, "#9ecbe8", kThin); });
    for (Vec v : {Vec{-120, 120}, Vec{-40, 60}, Vec{60, 60}, Vec{-90, 0}, Vec{10, 0}, Vec{110, 0},
                  Vec{-20, -50}}) {
      c.Stroke(Path::Polyline({v, v + Vec{0, 60}}), "#9ecbe8", kThin);
    }
  });
  // The outline follows the ice so that its ink lies over the ends of the courses.
  c.Part(0, dome, [&] { c.Line(dome, kOutline); });
  Path entrance = Arch(40, 170, 182, 110);
  c.Flat(Path(entrance).Close(), "#3d5a80");
  c.Part(1, entrance, [&] { c.Line(entrance, kOutline); });
  c.Line(Path::Polyline({{-210, 182}, {210, 182}}), kOutline);
}

}  // namespace

// The order of names is a contract with the draw functions: "flag" is second in the castle's list,
// so Castle draws it as part 1. Moving or inserting a name means renumbering the calls in that
// function.
std::vector<Motif> BuildingMotifs() {
  return {
      {"house",
       "building",
       {{"roof", Kind::ZigZag}, {"door", Kind::Arc}, {"smoke", Kind::Curve, false}},
       House},
      {"castle",
       "building",
       {{"battlements", Kind::ZigZag}, {"flag", Kind::Loop}, {"gate", Kind::Arc, false}},
       Castle},
      {"tent",
       "building",
       {{"door", Kind::ZigZag, false}, {"guy rope", Kind::Line}, {"door flap", Kind::Curve, false}},
       Tent},
      {"lighthouse",
       "building",
       {{"dome", Kind::Arc}, {"light beam", Kind::ZigZag}, {"stripe", Kind::Curve, false}},
       Lighthouse},
      {"windmill",
       "building",
       {{"sail", Kind::Loop}, {"door", Kind::Arc}, {"cap", Kind::Arc, false}},
       Windmill},
      {"igloo",
       "building",
       {{"dome", Kind::Arc}, {"entrance", Kind::Arc}, {"ice course", Kind::Curve, false}},
       Igloo},
  };
}

}  // namespace levelgen
