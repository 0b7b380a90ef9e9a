#include "backends/desktop/analytics/desktop_analytics_service.h"

#include <cstdlib>
#include <filesystem>

#include "backends/desktop/analytics/desktop_analytics.h"
#include "backends/desktop/analytics/desktop_social.h"
#include "backends/desktop/http/service_url.h"
#include "engine/core/devices.h"
#include "engine/core/world.h"
#include "platform/log.h"

namespace backends::desktop {

AnalyticsSettings AnalyticsSettingsFromEnvironment() {
  AnalyticsSettings settings;
  if (const char* url = std::getenv("GAME_ANALYTICS_URL")) settings.collectorUrl = url;
  return settings;
}

std::string EventLogFile(const platform::Paths& paths) {
  return (std::filesystem::path(paths.persistentDataPath()) / "analytics" / "events.jsonl")
      .string();
}

std::string UploadOffsetFile(const platform::Paths& paths) {
  return (std::filesystem::path(paths.persistentDataPath()) / "analytics" / "uploaded.offset")
      .string();
}

DesktopAnalyticsService InstallDesktopAnalytics(engine::World& world, const platform::Paths& paths,
                                                std::shared_ptr<platform::Files> files,
                                                std::shared_ptr<platform::HttpClient> http,
                                                AnalyticsSettings settings) {
  DesktopAnalyticsService service;
  auto& devices = world.Service<engine::Devices>();
  service.log = EventLog::Open(EventLogFile(paths));
  devices.Set<platform::SocialSdk>(std::make_shared<DesktopSocialSdk>(service.log));
  if (!service.log) {
    platform::Log::Error("Analytics off: the event log could not be opened");
    return service;
  }
  auto analytics = std::make_shared<DesktopAnalytics>(service.log);
  devices.Set<platform::Analytics>(analytics);
  devices.Set<platform::Attribution>(std::make_shared<DesktopAttribution>(service.log));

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
  if (!http || !files) {
    platform::Log::Error("Analytics: no HTTP client or files; events are not uploaded");
    return service;
  }
  settings.upload.collectorUrl = settings.collectorUrl;
  settings.upload.offsetFile = UploadOffsetFile(paths);
  service.uploader = std::make_shared<EventUploader>(service.log, std::move(http), std::move(files),
                                                     settings.upload);
  // The world's frame steps the uploader and keeps it for the world's lifetime. Nothing leaves
  // the device while the player has not agreed to analytics.
  world.AddSystem(engine::FramePhase::AfterLateUpdate,
                  [uploader = service.uploader, analytics, &world] {
                    if (analytics->collectionEnabled()) uploader->Step(world.clock().unscaledTime);
                  });
  platform::Log::Info("Analytics: uploading events to the configured collector");
  return service;
}

}  // namespace backends::desktop
