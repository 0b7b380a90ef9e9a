#pragma once
// Analytics service client: named events with parameters, and user properties.
//
// Calls return at once; the client keeps what it was given even if the app ends right after
// the call returns.
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double> value;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  // The parameters are kept in the order given.
  virtual void LogEvent(const std::string& name,
                        const std::vector<AnalyticsParameter>& parameters = {}) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  // The player's consent. Collection is off until the player has agreed: while it is off,
  // events and user properties are dropped, never stored or sent, and nothing kept from before
  // is sent.
  virtual void SetCollectionEnabled(bool enabled) = 0;
};

}  // namespace platform
