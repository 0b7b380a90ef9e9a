#pragma once
// The push-messaging client: each subscribed topic is a long-lived GET of the configured
// URL answered as a text/event-stream, whose "message" events carry one push message each (the
// wire format is in docs/remote.md). A lost stream is reopened after a growing wait, resuming
// from the last event id; the wait starts again from its first value only once a stream has
// delivered a valid event. The device token is kept in the data directory and sent with each
// subscription; it is never written to the log.
//
// Every subscription, event and task completion happens on the client's worker thread.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "platform/http.h"
#include "platform/push_messaging.h"
#include "services/push/event_stream_parser.h"
#include "services/remote_config/remote_settings.h"
#include "services/worker/worker.h"

namespace services {

class StreamPushMessaging : public platform::PushMessaging {
 public:
  // The client keeps `http` alive for as long as it needs it, and runs on a worker from
  // `makeWorker`.
  StreamPushMessaging(std::shared_ptr<platform::HttpClient> http, const MakeWorker& makeWorker,
                      RemoteSettings settings, std::string dataDir);
  // Closes every stream; pending subscriptions end cancelled.
  ~StreamPushMessaging() override;

  bool Configured() const override { return !settings_.pushUrl.empty(); }
  void SetTokenRegistrationOnInitEnabled(bool enabled) override;
  HandlerId AddMessageReceived(MessageHandler handler) override;
  void RemoveMessageReceived(HandlerId id) override;
  HandlerId AddTokenReceived(TokenHandler handler) override;
  void RemoveTokenReceived(HandlerId id) override;

  platform::Task<void> SubscribeAsync(const std::string& topic) override;
  platform::Task<void> UnsubscribeAsync(const std::string& topic) override;
  platform::Task<void> RequestPermissionAsync() override;
  platform::Task<std::string> GetTokenAsync() override;
  platform::Task<void> DeleteTokenAsync() override;

 private:
  struct Subscription {
    std::vector<platform::TaskSource<void>> waiting;  // subscribe tasks until accepted
    std::optional<platform::HttpClient::RequestId> request;
    EventStreamParser parser;
    uint64_t connection = 0;  // numbers the streams, so late news of an old one is ignored
    bool connected = false;
    int failures = 0;  // streams in a row that delivered no valid event, for the reconnect wait
  };

  // Worker thread only, from here on.
  void Initialise();
  // The device token, loaded or created (raising TokenReceived when new) on first use.
  std::optional<std::string> Token(bool& created, std::string& error);
  void Connect(const std::string& topic);
  void OnAccepted(const std::string& topic, uint64_t connection);
  void OnData(const std::string& topic, uint64_t connection, const std::string& bytes);
  // `error` is empty when the server ended the stream cleanly.
  void OnEnded(const std::string& topic, uint64_t connection, const std::string& error,
               bool canceled);
  void Reconnect(const std::string& topic, Subscription& subscription);
  // Raises a message event; false for a malformed message.
  bool Dispatch(const StreamEvent& event);
  void RaiseMessage(const platform::PushMessage& message);
  void RaiseToken(const std::string& token);
  void CloseStream(Subscription& subscription);

  platform::Task<void> Failed(platform::MessagingError code, const std::string& error);

  std::shared_ptr<platform::HttpClient> http_;
  const RemoteSettings settings_;
  const std::string dataDir_;
  std::shared_ptr<Worker> worker_;

  std::map<std::string, Subscription> subscriptions_;
  std::optional<std::string> token_;

  std::atomic<bool> autoRegistration_{true};
  bool initialised_ = false;  // under dispatch_

  // Held while handlers run and while they are added or removed.
  std::recursive_mutex dispatch_;
  HandlerId nextHandler_ = 1;
  std::map<HandlerId, MessageHandler> messageHandlers_;
  std::map<HandlerId, TokenHandler> tokenHandlers_;

  std::atomic<bool> stopping_{false};
};

}  // namespace services
