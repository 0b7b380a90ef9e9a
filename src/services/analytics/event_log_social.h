#pragma once
// The social SDK: there is no social network to reach, so initialising and
// activating only write their log lines (and activation goes to the event log).
#include <atomic>
#include <memory>

#include "platform/social.h"
#include "services/analytics/event_log.h"

namespace services {

class EventLogSocialSdk : public platform::SocialSdk {
 public:
  // `log` may be null: activations are then only logged.
  explicit EventLogSocialSdk(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
  bool IsInitialized() const override { return initialized_; }
  // Ready at once: onInitComplete runs before Init returns, on the caller's (main) thread.
  void Init(InitComplete onInitComplete, HideApp onHideApp) override;
  void ActivateApp() override;
  void SetTrackingEnabled(bool enabled) override { enabled_ = enabled; }

 private:
  std::atomic<bool> enabled_ = false;
  std::shared_ptr<EventLog> log_;
  HideApp onHideApp_;
  bool initialized_ = false;
};

}  // namespace services
