#pragma once
// Push-messaging client: topic subscriptions, the device's registration token and the two events
// through which messages and tokens arrive.
//
// Events are raised on a thread of the client, never on the main thread; handlers should only
// log and queue work. Once a Remove call returns, that handler is not running and never runs
// again (a handler may remove itself or another while it runs).
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/task.h"

namespace platform {

struct PushNotification {
  std::string title;
  std::string body;
};

struct PushMessage {
  std::string messageId;
  std::string from;  // the sender, e.g. "/topics/<topic>"
  std::string to;
  std::string link;  // a URL the message points at, or ""
  std::string collapseKey;
  std::optional<PushNotification> notification;
  std::vector<std::pair<std::string, std::string>> data;  // in the order sent
};

enum class MessagingError {
  None,
  NotConfigured,  // no messaging server set up for this build or run
  InvalidTopicName,
  NoRegistrationToken,  // the token could not be created or read
  Network,              // the server could not be reached or refused the subscription
  Unknown,
};

inline const char* MessagingErrorName(MessagingError error) {
  switch (error) {
    case MessagingError::None:
      return "None";
    case MessagingError::NotConfigured:
      return "NotConfigured";
    case MessagingError::InvalidTopicName:
      return "InvalidTopicName";
    case MessagingError::NoRegistrationToken:
      return "NoRegistrationToken";
    case MessagingError::Network:
      return "Network";
    case MessagingError::Unknown:
      return "Unknown";
  }
  return "Unknown";
}

// The failure that the client's tasks fault with.
class MessagingException : public std::runtime_error {
 public:
  MessagingException(MessagingError code, const std::string& text)
      : std::runtime_error(text), code_(code) {}
  MessagingError code() const { return code_; }

 private:
  MessagingError code_;
};

class PushMessaging {
 public:
  using HandlerId = uint64_t;
  using MessageHandler = std::function<void(const PushMessage&)>;
  using TokenHandler = std::function<void(const std::string& token)>;

  virtual ~PushMessaging() = default;

  // Whether a messaging server is set up for this build or run; without one there is nothing to
  // subscribe to and messaging is simply not there.
  virtual bool Configured() const = 0;

  // On (the default), attaching the first handler initialises the client and raises
  // TokenReceived with the device's token; off, the token is only given through GetTokenAsync.
  virtual void SetTokenRegistrationOnInitEnabled(bool enabled) = 0;

  virtual HandlerId AddMessageReceived(MessageHandler handler) = 0;
  virtual void RemoveMessageReceived(HandlerId id) = 0;
  virtual HandlerId AddTokenReceived(TokenHandler handler) = 0;
  virtual void RemoveTokenReceived(HandlerId id) = 0;

  // Completes once the server has accepted the subscription; the client keeps it open and
  // reconnects after a loss. Topic names: 1 to 900 of A-Z a-z 0-9 - _ . ~
  virtual Task<void> SubscribeAsync(const std::string& topic) = 0;
  virtual Task<void> UnsubscribeAsync(const std::string& topic) = 0;
  // Asks the user's permission to show notifications.
  virtual Task<void> RequestPermissionAsync() = 0;
  // The device's registration token, created on first use and kept across runs.
  virtual Task<std::string> GetTokenAsync() = 0;
  // Forgets the token; the next GetTokenAsync makes a new one and raises TokenReceived.
  virtual Task<void> DeleteTokenAsync() = 0;
};

}  // namespace platform
