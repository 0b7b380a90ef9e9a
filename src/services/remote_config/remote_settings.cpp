#include "backends/desktop/remote_config/remote_settings.h"

#include <cstdlib>

namespace backends::desktop {

RemoteSettings RemoteSettingsFromEnvironment() {
  RemoteSettings settings;
  if (const char* url = std::getenv("GAME_REMOTE_CONFIG_URL")) settings.remoteConfigUrl = url;
  if (const char* url = std::getenv("GAME_PUSH_URL")) settings.pushUrl = url;
  return settings;
}

}  // namespace backends::desktop
