/*
 * Each URL is replaced only when its variable exists; one set to an empty string acts like an
 * unset one.
 */
#include "services/remote_config/remote_settings.h"

#include <cstdlib>

namespace services {

RemoteSettings RemoteSettingsFromEnvironment() {
  RemoteSettings settings;
  if (const char* url = std::getenv("GAME_REMOTE_CONFIG_URL")) settings.remoteConfigUrl = url;
  if (const char* url = std::getenv("GAME_PUSH_URL")) settings.pushUrl = url;
  return settings;
}

}  // namespace services
