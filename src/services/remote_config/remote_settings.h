#pragma once
// Where the SDK clients find the studio's services, and their time limits. The app fills
// this from the environment, then from its command-line options.
#include <chrono>
#include <string>

namespace services {

struct RemoteSettings {
  std::string remoteConfigUrl;  // empty: the bundled default document is served
  std::string pushUrl;          // empty: no push messaging
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds requestTimeout{30'000};  // one configuration fetch, as a whole
  std::chrono::milliseconds reconnectDelay{3'000};  // first wait before the event stream reconnects
};

// Defaults, with the URLs taken from GAME_REMOTE_CONFIG_URL and GAME_PUSH_URL when they are set.
RemoteSettings RemoteSettingsFromEnvironment();

}  // namespace services
