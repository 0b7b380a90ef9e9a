/*
 * Turns analytics and attribution calls into JSON records appended to the event log. Each class
 * has its own enabled flag, false at first, and a call made while it is false is dropped, not
 * queued for later. When Append reports failure, the loss is logged and the record is not tried
 * again here.
 */
#include "services/analytics/event_log_analytics.h"

#include "platform/log.h"

namespace services {

using nlohmann::ordered_json;

void EventLogAnalytics::LogEvent(const std::string& name,
                                 const std::vector<platform::AnalyticsParameter>& parameters) {
  if (!enabled_) return;  // no consent: nothing is kept
  if (name.empty()) {
    platform::Log::Error("Analytics event without a name not logged");
    return;
  }
  ordered_json params = ordered_json::object();
  // A name given twice keeps its first place but takes the later value, since both write to the
  // same key.
  for (const auto& p : parameters)
    std::visit([&](const auto& value) { params[p.name] = value; }, p.value);
  if (!log_->Append({{"type", "event"}, {"name", name}, {"params", params}}))
    platform::Log::Error("Analytics event lost: " + name);
}

void EventLogAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  if (!enabled_) return;
  if (!log_->Append({{"type", "user_property"}, {"name", name}, {"value", value}}))
    platform::Log::Error("Analytics user property lost: " + name);
}

void EventLogAttribution::TrackEvent(const platform::AttributionEvent& event) {
  if (!enabled_) return;
  if (!platform::IsValidEventToken(event.eventToken)) {
    platform::Log::Error("Attribution event refused: the token \"" + event.eventToken +
                         "\" is not 6 lowercase letters and digits");
    return;
  }
  if (!log_->Append({{"type", "attribution"}, {"event_token", event.eventToken}}))
    platform::Log::Error("Attribution event lost: " + event.eventToken);
}

void EventLogAttribution::SetPushToken(const std::string& token) {
  // A token given while disabled is not remembered either, so giving it again once enabled still
  // records it.
  if (token.empty() || !enabled_) return;
  {
    // Comparing and storing under one lock lets two threads with the same token add only one
    // record.
    std::lock_guard lock(mutex_);
    if (token == pushToken_) return;
    pushToken_ = token;
  }
  if (!log_->Append({{"type", "push_token"}}))
    platform::Log::Error("Attribution push token record lost");
}

}  // namespace services
