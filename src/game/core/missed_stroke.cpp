/*
 * Shows a missed stroke in two independent animations on one reused object. Show finds or creates
 * that object, moves the stroke's points into its copy line, and then lets Explain read them from
 * there to build the warnings. Warning lines come from a pool that only grows: the pieces off the
 * picture take the first lines and the rings the ones after them. Each animation has its own tween
 * target, so either can be killed without touching the other.
 */
#include "game/core/missed_stroke.h"

#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/audio/sound_manager.h"

namespace game {

namespace {

constexpr int kRingPoints = 40;
constexpr float kRingWidth = 0.7f;                       // of the stroke's width
constexpr int kRingFlashes = 3;                          // while the warnings show
constexpr engine::Color kRingFlash{1, 0.78f, 0.74f, 1};  // the rings' light phase
// The rings flash at full opacity (a ring's joins overlap, and a see-through ring shows them),
// and fade only over the last part of the time.
constexpr float kRingFadeFrom = 0.75f;

// The result is opaque whatever the alphas of a and b, so a caller that fades sets the alpha
// afterwards.
engine::Color Mix(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

engine::Vec3 Midpoint(engine::Vec3 a, engine::Vec3 b) { return (a + b) * 0.5f; }

}  // namespace

void MissedStroke::Show(engine::LineRenderer& line, const std::vector<bool>& inside,
                        const std::vector<Ring>& missed) {
  engine::World& world = line.world();
  MissedStroke* cue = world.FindObjectOfType<MissedStroke>();
  if (!cue) {
    engine::GameObject* o = world.CreateObject("MissedStroke");
    auto* copy = o->AddComponent<engine::LineRenderer>();
    cue = o->AddComponent<MissedStroke>();
    cue->copy_ = copy;
  }
  cue->Fade(line);
  cue->Explain(*cue->copy_, inside, missed);  // the copy holds the stroke's points now
  if (SoundManager* sound = SoundManager::instance) sound->PlayDrawFalse();
}

void MissedStroke::Fade(engine::LineRenderer& line) {
  engine::LineRenderer& copy = *copy_;
  copy.width = line.width;
  copy.sortingOrder = line.sortingOrder;
  copy.useWorldSpace = line.useWorldSpace;
  copy.color = line.color;
  copy.TakePositions(line);  // what is drawn of a long stroke is not drawn again
  // The fade scales the line's own opacity: a line drawn at 0.8 stands at 0.4 when k is 0.5, with
  // no jump at the start.
  const float alpha = line.color.a;
  auto& tweens = world().Service<engine::Tweens>();
  tweens.Kill(&copy);  // a miss during the fade of the one before starts afresh
  engine::Ref<engine::LineRenderer> target(&copy);
  tweens
      .Value(1, 0, FadeTime,
             [target, alpha](float k) {
               if (target) target->color.a = alpha * k;
             })
      .SetTarget(&copy)
      .SetLink(copy)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([target] {
        if (target) target->SetPositionCount(0);
      });
}

// Calling this with the next free index adds at most one line. Every property is set again on each
// call, because a reused line may still have the narrower width of a ring or the alpha of a
// finished fade.
engine::LineRenderer& MissedStroke::Warn(size_t index, const engine::LineRenderer& like) {
  while (pool_.size() <= index) {
    engine::GameObject* o = world().CreateObject("Warning", &transform());
    pool_.push_back(o->AddComponent<engine::LineRenderer>());
  }
  engine::LineRenderer& warning = *pool_[index];
  warning.width = like.width;
  warning.sortingOrder = like.sortingOrder + 1;  // over the fading copy
  warning.useWorldSpace = like.useWorldSpace;
  warning.color = Warning;
  return warning;
}

void MissedStroke::Explain(const engine::LineRenderer& line, const std::vector<bool>& inside,
                           const std::vector<Ring>& missed) {
  auto& tweens = world().Service<engine::Tweens>();
  // The running animation walks offPieces_ and rings_, so it is stopped before they are emptied
  // and refilled.
  tweens.Kill(this);
  offPieces_.clear();
  rings_.clear();
  const std::vector<engine::Vec3>& points = line.positions();
  // Only samples that have both a point and a flag are judged; with the default empty `inside`
  // there are no pieces at all.
  const size_t n = std::min(points.size(), inside.size());

  // Each run of samples off the picture, reaching half way to the samples on either side, so a
  // single sample off shows too.
  for (size_t start = 0; start < n;) {
    if (inside[start]) {
      ++start;
      continue;
    }
    size_t end = start;
    while (end + 1 < n && !inside[end + 1]) ++end;
    // With the flags in, in, off, off, in, the run is samples 2 to 3 and the piece is mid(1,2), 2,
    // 3, mid(3,4). At either end of the stroke there is no neighbour, so the piece starts or stops
    // at the sample itself.
    std::vector<engine::Vec3> piece;
    if (start > 0) piece.push_back(Midpoint(points[start - 1], points[start]));
    piece.insert(piece.end(), points.begin() + long(start), points.begin() + long(end) + 1);
    if (end + 1 < points.size()) piece.push_back(Midpoint(points[end], points[end + 1]));
    // A lone point is left only when the whole stroke is one sample, and one point makes no line.
    if (piece.size() >= 2) {
      engine::LineRenderer& warning = Warn(offPieces_.size(), line);
      warning.SetPositions(piece);
      offPieces_.push_back(&warning);
    }
    start = end + 1;
  }

  const float depth = points.empty() ? 0 : points.front().z;
  for (const Ring& ring : missed) {
    std::vector<engine::Vec3> circle;
    // Runs to kRingPoints inclusive: 41 points, the last on top of the first, which closes the
    // circle.
    for (int i = 0; i <= kRingPoints; ++i) {
      const float a = 2 * std::numbers::pi_v<float> * float(i) / kRingPoints;
      circle.push_back({ring.centre.x + ring.radius * std::cos(a),
                        ring.centre.y + ring.radius * std::sin(a), depth});
    }
    engine::LineRenderer& warning = Warn(offPieces_.size() + rings_.size(), line);
    warning.width = line.width * kRingWidth;
    warning.SetPositions(circle);
    rings_.push_back(&warning);
  }
  for (size_t i = offPieces_.size() + rings_.size(); i < pool_.size(); ++i)
    pool_[i]->SetPositionCount(0);
  if (offPieces_.empty() && rings_.empty()) return;

  engine::Ref<MissedStroke> self(this);
  tweens
      .Value(0, 1, ExplainTime,
             [self](float k) {
               if (!self) return;
               const float fade = 1 - k;
               for (engine::LineRenderer* piece : self->offPieces_) piece->color.a = fade;
               // Swings from 0 to 1 and back three times: k = 0 gives 0, k = 1/6 gives 1, k = 1/3
               // gives 0 again, so one flash takes 0.4 s of the 1.2 s.
               const float light =
                   0.5f - 0.5f * std::cos(k * 2 * std::numbers::pi_v<float> * kRingFlashes);
               engine::Color ringColour = Mix(Warning, kRingFlash, light);
               // Falls from 1 at k = 0.75 to 0 at k = 1; k = 0.9 gives 0.1 / 0.25 = 0.4.
               ringColour.a = k < kRingFadeFrom ? 1 : (1 - k) / (1 - kRingFadeFrom);
               for (engine::LineRenderer* ring : self->rings_) ring->color = ringColour;
             })
      .SetTarget(this)
      .SetLink(*this)
      .SetEase(engine::Ease::Linear)
      .OnComplete([self] {
        if (!self) return;
        for (engine::LineRenderer* warning : self->pool_) warning->SetPositionCount(0);
        self->offPieces_.clear();
        self->rings_.clear();
      });
}

}  // namespace game
