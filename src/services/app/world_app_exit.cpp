/*
 * Ends the game by asking the world's AppEvents service to quit; LeaveApp itself only requests it.
 */
#include "services/app/world_app_exit.h"

#include "engine/core/app_events.h"
#include "platform/log.h"

namespace services {

void WorldAppExit::LeaveApp() {
  platform::Log::Info("Leaving the game: back on the main menu");
  world_.Service<engine::AppEvents>().RequestQuit();
}

}  // namespace services
