/*
 * Tracks whether the social SDK is initialised and enabled, and lets an activation through to the
 * event log only when both hold. Init has to come before ActivateApp.
 */
#include "services/analytics/event_log_social.h"

#include "platform/log.h"

namespace services {

void EventLogSocialSdk::Init(InitComplete onInitComplete, HideApp onHideApp) {
  if (initialized_) {
    platform::Log::Info("Social SDK already initialised");
    return;
  }
  // Set before the callback runs, so onInitComplete can already call ActivateApp.
  initialized_ = true;
  onHideApp_ = std::move(onHideApp);
  platform::Log::Info("Social SDK initialised");
  if (onInitComplete) onInitComplete();
}

void EventLogSocialSdk::ActivateApp() {
  if (!initialized_) {
    platform::Log::Error("Social SDK: ActivateApp before Init");
    return;
  }
  if (!enabled_) return;  // no consent: nothing is reported
  platform::Log::Info("Social SDK app activated");
  if (log_) log_->Append({{"type", "social_activate_app"}});
}

}  // namespace services
