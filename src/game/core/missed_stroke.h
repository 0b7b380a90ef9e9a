#pragma once
// MissedStroke: the cue of a stroke that did not solve the picture, and why. The stroke itself is
// cleared at the release as before (the level counts the miss at once); a copy of it fades out
// quickly over the picture while a soft miss sound plays. Over the copy, the pieces of the stroke
// whose samples lay off the picture are drawn in a warning colour, and a ring in that colour
// flashes round each checkpoint the stroke did not pass; they fade a little after the copy, so a
// player sees which rule the stroke broke.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/line_renderer.h"

namespace game {

class MissedStroke : public engine::Component {
 public:
  static constexpr float FadeTime = 0.3f;     // the copy of the stroke
  static constexpr float ExplainTime = 1.2f;  // the warnings
  static constexpr engine::Color Warning{0.96f, 0.30f, 0.26f, 1};

  // A checkpoint the stroke did not pass, in world units.
  struct Ring {
    engine::Vec2 centre;
    float radius = 0;
  };

  // A fading copy of what `line` shows now, on the scene's one MissedStroke (made on first use),
  // and the miss sound. The copy takes the line's points and what is drawn of them: `line` is
  // left empty. `inside` tells for each of the points whether it lay on the picture, and
  // `missed` are the checkpoints not passed.
  static void Show(engine::LineRenderer& line, const std::vector<bool>& inside = {},
                   const std::vector<Ring>& missed = {});

  engine::LineRenderer* fading() const { return copy_; }
  // The warning lines shown now: the pieces off the picture, then the rings.
  const std::vector<engine::LineRenderer*>& offPieces() const { return offPieces_; }
  const std::vector<engine::LineRenderer*>& rings() const { return rings_; }

 private:
  void Fade(engine::LineRenderer& line);
  void Explain(const engine::LineRenderer& line, const std::vector<bool>& inside,
               const std::vector<Ring>& missed);
  // A warning line of the pool, made on first use; the pool's unused lines are emptied.
  engine::LineRenderer& Warn(size_t index, const engine::LineRenderer& like);

  engine::LineRenderer* copy_ = nullptr;
  std::vector<engine::LineRenderer*> pool_, offPieces_, rings_;
};

}  // namespace game
