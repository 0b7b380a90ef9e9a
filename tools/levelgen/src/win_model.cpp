/*
 * Thins a path into spaced samples, then judges those samples against a level's band and
 * checkpoints. Judge works with the share of samples, so it expects a stroke that went through
 * CaptureStroke first.
 */
#include "win_model.h"

namespace levelgen {

std::vector<Vec> CaptureStroke(const std::vector<Vec>& path) {
  std::vector<Vec> kept;
  for (Vec p : path) {
    if (kept.empty() || (p - kept.back()).Dot(p - kept.back()) > kSampleSpacing * kSampleSpacing) {
      kept.push_back(p);
    }
  }
  return kept;
}

StrokeResult Judge(const LevelShape& level, const std::vector<Vec>& samples) {
  StrokeResult r;
  r.samples = static_cast<int>(samples.size());
  std::vector<bool> passed(level.checkpoints.size(), false);
  size_t segment = 1;
  for (Vec p : samples) {
    bool inside = NearPolyline(p, level.band, level.bandWidth / 2, segment);
    for (size_t i = 0; i < level.checkpoints.size(); ++i) {
      if ((p - level.checkpoints[i].centre).Length() <= level.checkpoints[i].radius) {
        passed[i] = true;
        inside = true;
      }
    }
    if (inside) ++r.inside;
  }
  for (bool b : passed) r.checkpointsPassed += b ? 1 : 0;
  bool allPassed = r.checkpointsPassed == static_cast<int>(passed.size());
  // The test for more than two samples comes first and keeps an empty stroke from dividing by
  // zero. With 20 samples, 17 inside are enough.
  r.wins = r.samples > 2 && allPassed &&
           static_cast<float>(r.inside) / static_cast<float>(r.samples) >= 0.85f;
  return r;
}

}  // namespace levelgen
