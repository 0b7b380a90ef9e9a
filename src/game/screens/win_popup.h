#pragma once
// WinPopup: the dialog that follows a won level. Opening it shrinks the level onto its board,
// fades the content in, plays the celebration effects and reveals the buttons one by one.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

namespace game {

class WinPopup : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> container;              // the content's alpha; 0 while closed
  engine::Transform* boardShowLevel = nullptr;             // the board the won level is shown on
  engine::Ref<engine::Text> tittle;                        // the dialog's title
  std::vector<engine::Ref<engine::ParticleSystem>> fxWin;  // celebration effects
  engine::Ref<engine::GameObject> shareButton;             // scale 0 while closed
  engine::Ref<engine::GameObject> nextButton;              // scale 0 while closed
  std::vector<std::string> tittleRandoms;                  // titles to pick from

  // Opens and animates the dialog over 1 s.
  void OnOpen();
};

}  // namespace game
