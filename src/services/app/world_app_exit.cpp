#include "backends/desktop/app/desktop_app_exit.h"

#include "engine/core/app_events.h"
#include "platform/log.h"

namespace backends::desktop {

void DesktopAppExit::LeaveApp() {
  platform::Log::Info("Leaving the game: back on the main menu");
  world_.Service<engine::AppEvents>().RequestQuit();
}

}  // namespace backends::desktop
