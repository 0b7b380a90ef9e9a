// Faces and characters.
#include "kit.h"
#include "motif.h"

namespace levelgen {

namespace {

// Draws five characters and lists them as motifs with three parts each. The part indices follow
// the order of names in FaceMotifs, not the painting order: the smiley's head is part 2 yet
// painted first, because the other features lie on it. Where one of a pair is a part, it is the
// left one, and its right twin is drawn plainly with mirrored numbers, so the two must be changed
// together. The callbacks capture locals by reference and can therefore run only while the draw
// function is still active.
void Smiley(Canvas& c, Rng& r) {
  std::string skin = r.Pick({"#ffd23f", "#ffb5a7", "#a0c4ff", "#caffbf", "#ffc6ff"});
  Path head = Path::Circle({0, 0}, 200);
  c.FilledPart(2, head, skin);
  Path brow;
  brow.MoveTo({-110, -110}).QuadTo({-70, -140}, {-30, -115});
  // Both brows as thick as the player's line, so that the drawn one matches the other.
  c.Part(1, brow, [&] { c.Line(brow, kStroke); });
  c.Line(Path().MoveTo({30, -115}).QuadTo({70, -140}, {110, -110}), kStroke);
  c.Fill(Path::Ellipse({-70, -50}, 24, 36), kInk);
  c.Fill(Path::Ellipse({70, -50}, 24, 36), kInk);
  // Both highlights sit 8 left of and 12 above their eye's centre. They are not mirrored, so the
  // light seems to come from one side.
  c.Flat(Path::Circle({-78, -62}, 8), kWhite);
  c.Flat(Path::Circle({62, -62}, 8), kWhite);
  Path smile;
  smile.MoveTo({-120, 40}).CubicTo({-80, 140}, {80, 140}, {120, 40});
  c.Part(0, smile, [&] { c.Line(smile, 10); });
  Cheek(c, {-130, 40}, 26);
  Cheek(c, {130, 40}, 26);
}

void Robot(Canvas& c, Rng& r) {
  std::string metal = r.Pick({"#a0c4ff", "#c0c6d0", "#caffbf", "#ffd6a5", "#bdb2ff"});
  std::vector<Vec> antenna{{0, -150}, {0, -180}, {-30, -200}, {30, -220}, {0, -240}};
  c.Part(0, Path::Polyline(antenna), [&] { c.Line(Path::Polyline(antenna), kLine); });
  c.Fill(Path::Circle({0, -244}, 14), "#ff595e");
  // The ears go before the head, which hides their inner 20 units: the left one spans -230 to -170
  // and the head starts at -190.
  for (int s : {-1, 1})
    c.Fill(Path::RoundRect(s * 200.0 - 30, -60, 60, 100, 16), Darker(metal, 0.15));
  Path head = Path::RoundRect(-190, -150, 380, 310, 50);
  c.Fill(head, metal);
  c.Fill(Path::RoundRect(-150, -110, 300, 150, 34), "#3d3d4e");
  Path eyeL = Path::Circle({-70, -40}, 36);
  // The highlight belongs to the eye's callback, so it goes with the part. The right eye repeats
  // it by hand with the same offset of -12, -12.
  c.FilledPart(2, eyeL, "#4cc9f0", [&] { c.Flat(Path::Circle({-82, -52}, 10), kWhite); });
  c.Fill(Path::Circle({70, -40}, 36), "#4cc9f0");
  c.Flat(Path::Circle({58, -52}, 10), kWhite);
  c.Fill(Path::RoundRect(-110, 70, 220, 60, 16), "#ffffff");
  std::vector<Vec> grill{{-100, 100}, {-75, 80}, {-50, 120}, {-25, 80}, {0, 120},
                         {25, 80},    {50, 120}, {75, 80},   {100, 100}};
  c.Part(1, Path::Polyline(grill), [&] { c.Stroke(Path::Polyline(grill), "#3d3d4e", kThin); });
  // The rivets must clear the head's rounded corners of radius 50. The corner's centre is at
  // {-140, -100}, so the rivet at {-160, -130} is about 36 away, or 43 with its own radius.
  for (Vec at : {Vec{-160, -130}, Vec{160, -130}, Vec{-160, 140}, Vec{160, 140}})
    c.Flat(Path::Circle(at, 7), Darker(metal, 0.3));
}

void Ghost(Canvas& c, Rng& r) {
  std::string sheet = r.Pick({"#ffffff", "#e0f4ff", "#f1e3ff", "#fff3f3"});
  GroundShadow(c, {0, 236}, 120);
  Path body;
  // Runs up the left side, over the head and down the right, and stays open at the bottom so that
  // no straight line is inked where the hem goes.
  body.MoveTo({-150, 180}).LineTo({-150, -50}).Arc({0, -50}, 150, 180, 360).LineTo({150, 180});
  c.Flat(Path(body).Close(), sheet);
  Path hem = Path::Wave({150, 180}, {-150, 180}, 5, 30);
  // Closing the copy colours the area between the wave and the straight line at y = 180, where the
  // body's own colour ends. The hem starts at the body's last point and returns to its first.
  c.Flat(Path(hem).Close(), sheet);
  c.Line(body, kOutline);
  c.Part(0, hem, [&] { c.Line(hem, kOutline); });
  c.Fill(Path::Ellipse({-50, -60}, 20, 30), kInk);
  c.Fill(Path::Ellipse({50, -60}, 20, 30), kInk);
  c.Flat(Path::Circle({-56, -70}, 7), kWhite);
  c.Flat(Path::Circle({44, -70}, 7), kWhite);
  Path mouth = Path::Ellipse({0, 20}, 26, 34);
  c.Part(1, mouth, [&] { c.Fill(mouth, "#3d3d4e"); });
  Cheek(c, {-90, -10}, 20);
  Cheek(c, {90, -10}, 20);
  Path arm;
  arm.MoveTo({150, 20}).QuadTo({210, 0}, {220, -60});
  c.Part(2, arm, [&] {
    // Two strokes along one path make an outlined limb: 38 of ink under 24 of cloth leaves 7 of
    // ink on each side. The ink has to come first.
    c.Stroke(arm, kInk, 38);
    c.Stroke(arm, sheet, 24);
  });
}

void Monster(Canvas& c, Rng& r) {
  std::string skin = r.Pick({"#8ac926", "#9b5de5", "#f15bb5", "#00bbf9", "#ff924c"});
  GroundShadow(c, {0, 232}, 140);
  Path horn;
  // Both ends of the horn lie inside the body's rounded corner, so the body, painted later, hides
  // the open base.
  horn.MoveTo({-110, -140}).QuadTo({-170, -190}, {-150, -250}).QuadTo({-110, -200}, {-60, -170});
  c.Part(1, horn, [&] { c.Fill(Path(horn).Close(), "#fff1d6"); });
  c.Fill(Path()
             .MoveTo({110, -140})
             .QuadTo({170, -190}, {150, -250})
             .QuadTo({110, -200}, {60, -170})
             .Close(),
         "#fff1d6");
  // The feet come before the body, which covers their upper halves and leaves the toes showing.
  for (int s : {-1, 1}) c.Fill(Path::Ellipse({s * 70.0, 220}, 45, 24), skin);
  c.Fill(Path::RoundRect(-180, -180, 360, 400, 150), skin);
  c.Fill(Path::Circle({0, -60}, 80), "#ffffff");
  c.Fill(Path::Circle({15, -50}, 36), "#3d3d4e");
  c.Flat(Path::Circle({2, -64}, 11), kWhite);
  c.Fill(Path().MoveTo({-120, 50}).QuadTo({0, 200}, {120, 50}).Close(), "#3d3d4e");
  // The part is the zigzag alone; the polygon closes it along the top at y = 55. The tips have to
  // stay inside the mouth: at x = -85 the mouth's lower edge is at about 87 and the tooth ends at
  // 85.
  std::vector<Vec> teeth{{-110, 55}, {-85, 85}, {-60, 60}, {-35, 92}, {-10, 64},
                         {15, 94},   {40, 64},  {65, 90},  {90, 60},  {112, 55}};
  c.Part(0, Path::Polyline(teeth), [&] { c.Fill(Path::Polygon(teeth), "#ffffff"); });
  Path tuft;
  // Starts and ends at y = -178, just inside the body's top at -180, so the tuft sits on the head
  // without a gap.
  tuft.MoveTo({-30, -178}).QuadTo({-20, -230}, {0, -200}).QuadTo({20, -240}, {30, -178});
  c.Part(2, tuft, [&] { c.Fill(Path(tuft).Close(), Darker(skin, 0.15)); });
  for (Vec at : {Vec{-120, 150}, Vec{110, 130}, Vec{130, -100}})
    c.Flat(Path::Circle(at, 16), Darker(skin, 0.12));
}

void Bear(Canvas& c, Rng& r) {
  std::string fur = r.Pick({"#a47148", "#c68642", "#f1e3d3", "#8d99ae", "#e9c46a"});
  std::string muzzle = Lighter(fur, 0.55);
  Path earL = Path::Circle({-140, -150}, 62);
  // Outer and inner ear share one callback so that they stay one part. The face is painted
  // afterwards and covers the ear's lower edge.
  c.Part(0, earL, [&] {
    c.Fill(earL, fur);
    c.Flat(Path::Circle({-140, -150}, 34), muzzle);
  });
  c.Fill(Path::Circle({140, -150}, 62), fur);
  c.Flat(Path::Circle({140, -150}, 34), muzzle);
  c.Fill(Path::Ellipse({0, 10}, 210, 190), fur);
  DotEye(c, {-70, -40}, 16);
  DotEye(c, {70, -40}, 16);
  Path snout = Path::Ellipse({0, 70}, 90, 68);
  c.Part(1, snout, [&] { c.Fill(snout, muzzle); });
  c.Fill(Path::Ellipse({0, 38}, 30, 20), kInk);
  Path mouth;
  // The two curves meet at {0, 60}, just under the nose, whose lowest point is 38 + 20 = 58.
  mouth.MoveTo({-40, 90}).QuadTo({-20, 112}, {0, 60}).QuadTo({20, 112}, {40, 90});
  c.Part(2, mouth, [&] { c.Line(mouth, kThin + 1); });
  Cheek(c, {-130, 40}, 22);
  Cheek(c, {130, 40}, 22);
}

}  // namespace

// A part's place in its list must equal the index its draw function uses: "tuft" is third for the
// monster, so Monster passes 2.
std::vector<Motif> FaceMotifs() {
  return {
      {"smiley",
       "face",
       {{"smile", Kind::Arc}, {"eyebrow", Kind::Arc}, {"head", Kind::Loop}},
       Smiley},
      {"robot",
       "face",
       {{"antenna", Kind::ZigZag}, {"mouth grill", Kind::ZigZag, false}, {"eye", Kind::Loop}},
       Robot},
      {"ghost",
       "face",
       {{"wavy hem", Kind::Curve}, {"mouth", Kind::Loop, false}, {"arm", Kind::Curve, false}},
       Ghost},
      {"monster",
       "face",
       {{"teeth", Kind::ZigZag}, {"horn", Kind::Curve}, {"tuft", Kind::Curve, false}},
       Monster},
      {"bear",
       "face",
       {{"ear", Kind::Loop}, {"muzzle", Kind::Loop, false}, {"mouth", Kind::Curve, false}},
       Bear},
  };
}

}  // namespace levelgen
