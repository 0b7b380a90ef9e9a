#pragma once
// Attribution tracking SDK: events identified by a token issued by the attribution service,
// and the device's push token (so the service can measure uninstalls).
//
// Calls return at once; the client keeps what it was given even if the app ends right after
// the call returns. The push token is a secret of the device: it is never logged.
#include <string>

namespace platform {

struct AttributionEvent {
  std::string eventToken;  // 6 characters, lowercase letters and digits
};

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void TrackEvent(const AttributionEvent& event) = 0;
  virtual void SetPushToken(const std::string& token) = 0;
  // The player's consent. Tracking is off until the player has agreed: while it is off, events
  // and push tokens are dropped, never stored or sent.
  virtual void SetTrackingEnabled(bool enabled) = 0;
};

// The token form the attribution service issues.
inline bool IsValidEventToken(const std::string& token) {
  if (token.size() != 6) return false;
  for (char c : token)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

}  // namespace platform
