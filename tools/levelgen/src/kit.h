#pragma once
// Small drawing pieces that many motifs share: eyes, smiles, cheeks, stars, leaves, shadows.
#include "canvas.h"

namespace levelgen {

// Shapes.
Path Star(Vec centre, double outer, double inner, int points, double rotationDegrees = -90);
Path Sparkle(Vec centre, double size);  // a four-pointed twinkle
Path LeafShape(Vec base, Vec tip, double width);
Path Heart(Vec centre, double size);
// A closed bumpy outline (cloud, bush, tree crown) through `bumps` round lobes on an ellipse.
Path Bumpy(Vec centre, double rx, double ry, int bumps, double depth);

// Features.
void DotEye(Canvas& c, Vec at, double r);              // a shiny ink dot
void RoundEye(Canvas& c, Vec at, double r, Vec look);  // white eye with a pupil looking `look`
void Smile(Canvas& c, Vec centre, double halfWidth, double depth, double width = kLine);
void Cheek(Canvas& c, Vec at, double rx);
void GroundShadow(Canvas& c, Vec centre, double rx, double ry = 14);

}  // namespace levelgen
