#include "backends/web/web_devices.h"

#include <memory>

#include "backends/web/lifecycle/back_gesture.h"
#include "backends/web/lifecycle/page_visibility.h"
#include "backends/web/reachability/web_reachability.h"
#include "backends/web/share/web_share_sheet.h"
#include "backends/web/url/web_url_opener.h"
#include "backends/web/video/web_video_player.h"
#include "engine/core/devices.h"

namespace backends::web {

void InstallWebDevices(engine::World& world) {
  auto& devices = world.Service<engine::Devices>();
  devices.Set<platform::VideoPlayerFactory>(std::make_shared<WebVideoPlayerFactory>());
  devices.Set<platform::UrlOpener>(std::make_shared<WebUrlOpener>());
  devices.Set<platform::Reachability>(std::make_shared<WebReachability>());
  devices.Set<platform::ShareSheet>(std::make_shared<WebShareSheet>());
  // Kept by the world, so it watches for as long as the run lasts.
  devices.Set<PageVisibility>(std::make_shared<PageVisibility>(world));
  // Leaving from the main menu goes back from the page instead of ending the program.
  auto back = std::make_shared<BackGesture>();
  devices.Set<BackGesture>(back);
  devices.Set<platform::AppExit>(back);
}

}  // namespace backends::web
