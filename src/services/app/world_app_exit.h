#pragma once
// Leaving the game: the run ends after this frame, as when its window is closed.
#include "engine/core/world.h"
#include "platform/app_exit.h"

namespace services {

class WorldAppExit : public platform::AppExit {
 public:
  explicit WorldAppExit(engine::World& world) : world_(world) {}
  void LeaveApp() override;

 private:
  engine::World& world_;
};

}  // namespace services
