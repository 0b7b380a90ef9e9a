#pragma once
// MissedStroke: the cue of a stroke that did not solve the picture. The stroke itself is cleared
// at the release as before (the level counts the miss at once); a copy of it fades out quickly
// over the picture while a soft miss sound plays.
#include "engine/core/component.h"
#include "engine/render/line_renderer.h"

namespace game {

class MissedStroke : public engine::Component {
 public:
  static constexpr float FadeTime = 0.3f;

  // A fading copy of what `line` shows now, on the scene's one MissedStroke (made on first use),
  // and the miss sound. The copy takes the line's points and what is drawn of them: `line` is
  // left empty.
  static void Show(engine::LineRenderer& line);

  engine::LineRenderer* fading() const { return copy_; }

 private:
  void Fade(engine::LineRenderer& line);
  engine::LineRenderer* copy_ = nullptr;
};

}  // namespace game
