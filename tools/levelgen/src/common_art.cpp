/*
 * Builds two small fixed SVG pictures, each on its own canvas with no part left out, so both
 * states of the picture are the same and Show::Both covers them.
 */
#include "common_art.h"

#include "canvas.h"

namespace levelgen {

std::string HintDotSvg() {
  Canvas c(-1);
  c.Flat(Path::Circle({20, 20}, 19), "#ffffff", 0.9);
  c.Stroke(Path::Circle({20, 20}, 14), "#ff7a2f", 6);
  c.Flat(Path::Circle({20, 20}, 6.5), "#ff7a2f");
  return c.Svg(Show::Both, 0, 0, 40, 40);
}

std::string HandSvg() {
  // A white cartoon glove pointing up; drawn at twice the size, then scaled into 96 x 120.
  Canvas c(-1);
  c.SetWidthScale(0.7);
  // The half scale holds until the Pop below, so the coordinates in between live in a 192 x 240
  // space.
  c.Push(Xform::Scale(0.5, 0.5));
  const std::string glove = "#ffffff", shade = "#dfe4f0", cuff = "#7cc4ff";
  for (int i = 0; i < 3; ++i) {  // the curled fingers
    c.Fill(Path::RoundRect(78 + 32 * i, 98 + 4 * i, 34, 56, 16), glove);
  }
  Path palm;
  palm.MoveTo({40, 110}).LineTo({30, 170}).CubicTo({28, 205}, {50, 222}, {80, 222});
  palm.LineTo({130, 222}).CubicTo({160, 222}, {176, 200}, {174, 170}).LineTo({172, 130});
  palm.CubicTo({150, 118}, {100, 118}, {40, 110});
  c.Fill(palm.Close(), glove);
  c.Flat(Path::Ellipse({120, 190}, 36, 14), shade);
  // After halving, the finger spans x 19 to 39, so its middle is at 29 of 96: the 30 % given in
  // the header.
  c.Fill(Path::RoundRect(38, 10, 40, 140, 20), glove);  // the index finger
  c.Flat(Path::RoundRect(48, 24, 10, 40, 5), shade, 0.8);
  Path thumb;
  thumb.MoveTo({40, 150})
      .CubicTo({10, 140}, {4, 175}, {28, 190})
      .CubicTo({46, 200}, {66, 196}, {72, 180});
  c.Fill(thumb, glove);
  c.Fill(Path::RoundRect(44, 214, 120, 26, 10), cuff);
  c.Pop();
  return c.Svg(Show::Both, 0, 0, 96, 120);
}

}  // namespace levelgen
