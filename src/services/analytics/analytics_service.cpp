/*
 * Wires up one world's analytics: an event log on disk, the clients that write to it, and an
 * optional uploader driven by the world's frames. InstallAnalytics adds these in order and returns
 * early when something needed for the next step is absent, leaving in place what it has registered
 * so far. The log is shared by the clients, the uploader and the returned service.
 */
#include "services/analytics/analytics_service.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/core/devices.h"
#include "engine/core/world.h"
#include "platform/log.h"
#include "services/analytics/event_log_analytics.h"
#include "services/analytics/event_log_social.h"
#include "services/http/service_url.h"

namespace services {

AnalyticsSettings AnalyticsSettingsFromEnvironment() {
  AnalyticsSettings settings;
  // An unset variable leaves the URL empty, which InstallAnalytics takes as keeping the events
  // local.
  if (const char* url = std::getenv("GAME_ANALYTICS_URL")) settings.collectorUrl = url;
  return settings;
}

std::string EventLogFile(const platform::Paths& paths) {
  return (std::filesystem::path(paths.persistentDataPath()) / "analytics" / "events.jsonl")
      .string();
}

// Lies in the log's own folder, which EventLog::Open has made by the time the uploader is created.
std::string UploadOffsetFile(const platform::Paths& paths) {
  return (std::filesystem::path(paths.persistentDataPath()) / "analytics" / "uploaded.offset")
      .string();
}

AnalyticsService InstallAnalytics(engine::World& world, const platform::Paths& paths,
                                  std::shared_ptr<platform::Files> files,
                                  std::shared_ptr<platform::HttpClient> http,
                                  AnalyticsSettings settings) {
  AnalyticsService service;
  auto& devices = world.Service<engine::Devices>();
  service.log = EventLog::Open(EventLogFile(paths), settings.eventLogBytes);
  // Registered before the log is checked, so the social SDK is there even when Open failed; it is
  // then constructed with a null log.
  devices.Set<platform::SocialSdk>(std::make_shared<EventLogSocialSdk>(service.log));
  if (!service.log) {
    platform::Log::Error("Analytics off: the event log could not be opened");
    return service;
  }
  auto analytics = std::make_shared<EventLogAnalytics>(service.log);
  // The object registered here is also the one the upload step below asks, so both see the same
  // collection setting.
  devices.Set<platform::Analytics>(analytics);
  devices.Set<platform::Attribution>(std::make_shared<EventLogAttribution>(service.log));

  if (settings.collectorUrl.empty()) {
    platform::Log::Info("Analytics: no collector configured; events stay in " +
                        service.log->path().string());
    return service;
  }
  if (!IsSecureServiceUrl(settings.collectorUrl)) {
    // A plain connection would hand the player's events to anyone on the network.
    platform::Log::Error(
        "Analytics: the collector URL must be https (or http to this machine); events are not "
        "uploaded");
    return service;
  }
  // Checked only after the URL, so a caller without a collector may pass null for both.
  if (!http || !files) {
    platform::Log::Error("Analytics: no HTTP client or files; events are not uploaded");
    return service;
  }
  // Overwrites whatever the caller put in these two fields of upload.
  settings.upload.collectorUrl = settings.collectorUrl;
  settings.upload.offsetFile = UploadOffsetFile(paths);
  service.uploader = std::make_shared<EventUploader>(service.log, std::move(http), std::move(files),
                                                     settings.upload);
  // A steady clock does not jump when the system time is changed; only differences between its
  // readings have a meaning.
  if (!settings.clock)
    settings.clock = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
  // The world's frame steps the uploader and keeps it for the world's lifetime. Nothing leaves
  // the device while the player has not agreed to analytics.
  world.AddSystem(engine::FramePhase::AfterLateUpdate,
                  [uploader = service.uploader, analytics, clock = std::move(settings.clock)] {
                    // Asked again on each step, so uploading stops and resumes with the setting,
                    // without a new install.
                    if (analytics->collectionEnabled()) uploader->Step(clock());
                  });
  platform::Log::Info("Analytics: uploading events to the configured collector");
  return service;
}

}  // namespace services
