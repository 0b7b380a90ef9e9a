/*
 * Lays out one level picture back to front: a pastel backdrop, small decorations in a darker tint
 * of it, then the motif under its placement transform. All random choices come from the one
 * generator passed in, so adding, dropping or reordering a draw changes every later one, including
 * those the motif makes.
 */
#include "compose.h"

#include "kit.h"

namespace levelgen {

// The picture's centre (320, 350) lands on (0, 60) and its top left corner (0, 0) on (-320, 410).
Vec PictureToLevel(Vec p) {
  return {p.x - kPictureWidth / 2 + kPictureCentreInLevel.x,
          kPictureHeight / 2 - p.y + kPictureCentreInLevel.y};
}

// Scaling applies first, so the motif's own origin lands on `centre` and mirroring flips around
// that origin.
Xform Placement::ToPicture() const {
  return Xform::Translate(centre) * Xform::Scale(mirror ? -scale : scale, scale);
}

namespace {

const std::vector<std::string> kBackdrops = {"#ffeeb5", "#d3effc", "#dcf5d3", "#ffdfe8",
                                             "#e8e0ff", "#ffe5cf", "#d4f3ee", "#f3efdc"};

Path BackdropShape(int style, Vec c, Rng& rng) {
  switch (style) {
    case 0:
      return Path::Circle(c, 292);
    case 1:
      return Path::RoundRect(c.x - 290, c.y - 300, 580, 600, 96);
    case 2: {
      std::vector<Vec> pts;
      double turn = rng.Uniform(0, 45);
      for (int i = 0; i < 8; ++i)
        pts.push_back(Polar(c, 280 + rng.Uniform(-18, 18), turn + 45.0 * i));
      return Path::Smooth(pts, true);
    }
    default: {  // an arch
      Path p;
      // With y down, 180 to 360 degrees runs over the top; Arc itself adds the left side as a
      // joining line.
      p.MoveTo({c.x - 280, c.y + 300}).Arc({c.x, c.y - 20}, 280, 180, 360);
      p.LineTo({c.x + 280, c.y + 300});
      return p.Close();
    }
  }
}

void Decorate(Canvas& c, const std::string& colour, Rng& rng) {
  // Small shapes scattered near the rim of the picture, away from the subject.
  int count = 5 + rng.Int(4);
  int shape = rng.Int(3);
  for (int i = 0; i < count; ++i) {
    double a = 360.0 * i / count + rng.Uniform(-12, 12);
    Vec at = OnEllipse({kPictureWidth / 2, kPictureHeight / 2}, 285, 315, a);
    double size = rng.Uniform(9, 16);
    switch ((shape + i) % 3) {
      case 0:
        c.Flat(Path::Circle(at, size * 0.7), colour);
        break;
      case 1:
        c.Flat(Sparkle(at, size * 1.2), colour);
        break;
      default:
        c.Flat(Heart(at, size * 0.8), colour);
        break;
    }
  }
}

}  // namespace

Placement Compose(Canvas& canvas, const Motif& motif, Rng& rng) {
  std::string colour = rng.Pick(kBackdrops);
  int style = rng.Int(4);
  Vec middle{kPictureWidth / 2, kPictureHeight / 2};
  canvas.Flat(BackdropShape(style, middle, rng), colour);
  Decorate(canvas, Darker(colour, 0.12), rng);

  Placement place;
  place.centre = middle + Vec{rng.Uniform(-12, 12), rng.Uniform(-10, 10)};
  place.scale = rng.Uniform(0.95, 1.05);
  // Chance is drawn only for mirrorable motifs, so changing that flag shifts the motif's later
  // random values.
  place.mirror = motif.mirrorable && rng.Chance(0.5);
  canvas.Push(place.ToPicture());
  motif.draw(canvas, rng);
  canvas.Pop();
  return place;
}

}  // namespace levelgen
