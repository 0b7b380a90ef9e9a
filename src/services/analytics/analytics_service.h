#pragma once
// The analytics, attribution and social SDK for one world: the event log in the data
// folder, the clients that append to it, and, with a collector URL, the uploader that the world
// steps once per frame.
#include <functional>
#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/http.h"
#include "services/analytics/event_log.h"
#include "services/analytics/event_uploader.h"

namespace engine {
class World;
}

namespace services {

struct AnalyticsSettings {
  std::string collectorUrl;  // empty: the log is kept locally only
  UploaderSettings upload;   // collectorUrl and offsetFile are filled in by Install
  uint64_t eventLogBytes = EventLog::kMostBytes;  // the most the event log holds
  // The uploader's clock, in seconds: wall-clock time, not the frames' time, which a headless run
  // advances faster than real time. Empty: std::chrono::steady_clock.
  std::function<double()> clock;
};

// Defaults, with the collector URL taken from GAME_ANALYTICS_URL when it is set.
AnalyticsSettings AnalyticsSettingsFromEnvironment();

// The event log's file and the uploader's offset file in the data folder.
std::string EventLogFile(const platform::Paths& paths);
std::string UploadOffsetFile(const platform::Paths& paths);

struct AnalyticsService {
  std::shared_ptr<EventLog> log;
  std::shared_ptr<EventUploader> uploader;  // null without a collector URL; the world keeps it
};

// Installs platform::Analytics, platform::Attribution and platform::SocialSdk in the world's
// Devices. Without a usable event log, events are only written to the diagnostic log's error
// lines and nothing is installed but the social SDK.
AnalyticsService InstallAnalytics(engine::World& world, const platform::Paths& paths,
                                  std::shared_ptr<platform::Files> files,
                                  std::shared_ptr<platform::HttpClient> http,
                                  AnalyticsSettings settings);

}  // namespace services
