#pragma once
// Analytics and attribution on the event log: every event, user property and attribution event is
// appended durably to the event log, from where the uploader sends it to the collector.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/analytics.h"
#include "platform/attribution.h"
#include "services/analytics/event_log.h"

namespace services {

class EventLogAnalytics : public platform::Analytics {
 public:
  explicit EventLogAnalytics(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
  // {"type":"event","name":...,"params":{...}} with the parameters in the order given.
  void LogEvent(const std::string& name,
                const std::vector<platform::AnalyticsParameter>& parameters) override;
  // {"type":"user_property","name":...,"value":...}
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void SetCollectionEnabled(bool enabled) override { enabled_ = enabled; }
  bool collectionEnabled() const { return enabled_; }

 private:
  std::shared_ptr<EventLog> log_;
  std::atomic<bool> enabled_ = false;
};

class EventLogAttribution : public platform::Attribution {
 public:
  explicit EventLogAttribution(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
  // {"type":"attribution","event_token":...}; a token not of the issued form is refused.
  void TrackEvent(const platform::AttributionEvent& event) override;
  // Records that the device has a new push token, {"type":"push_token"}; the same token given
  // again is not recorded again. The token itself is a secret of the device: it stays in memory
  // only and never reaches the log.
  void SetPushToken(const std::string& token) override;
  void SetTrackingEnabled(bool enabled) override { enabled_ = enabled; }

 private:
  std::shared_ptr<EventLog> log_;
  std::atomic<bool> enabled_ = false;
  std::mutex mutex_;
  std::string pushToken_;
};

}  // namespace services
