/*
 * Keeps one long-lived HTTP event stream open for each subscribed topic and passes the messages it
 * brings to the game's handlers. Public calls and HTTP callbacks post their work to worker_, where
 * subscriptions_ and token_ are used without a lock; the handler tables are guarded by dispatch_
 * instead. Connect opens a stream, OnAccepted completes the waiting subscribers, OnData feeds the
 * parser and dispatches its events, and OnEnded schedules the next Connect through Reconnect. Each
 * stream carries a connection number, by which the callbacks' work is matched to the
 * subscription's current stream.
 */
#include "services/push/stream_push_messaging.h"

#include <algorithm>
#include <exception>

#include "platform/log.h"
#include "services/http/service_url.h"
#include "services/push/device_token.h"
#include "services/push/push_message_json.h"

namespace services {

using platform::MessagingError;
using platform::MessagingException;

namespace {

// Doubling stops here, so after a long outage a topic is still tried every five minutes.
constexpr std::chrono::milliseconds kMaxReconnectWait = std::chrono::minutes(5);
// The shortest wait a server's "retry:" can ask for: "retry: 0" would reconnect at once, for ever.
constexpr std::chrono::milliseconds kMinServerRetry = std::chrono::seconds(1);

// The allowed characters need no percent-encoding, which lets Connect append the topic to the
// query as it is: "news.eu-1" passes, while "a&b" would start another parameter and is refused.
bool IsTopicName(const std::string& topic) {
  return !topic.empty() && topic.size() <= 900 &&
         std::all_of(topic.begin(), topic.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == '.' || c == '~';
         });
}

std::string Lower(std::string text) {
  // The parameter is unsigned because std::tolower is undefined for negative values, which a plain
  // char above 0x7f can have.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

}  // namespace

StreamPushMessaging::StreamPushMessaging(std::shared_ptr<platform::HttpClient> http,
                                         const MakeWorker& makeWorker, RemoteSettings settings,
                                         std::string dataDir)
    : http_(std::move(http)),
      settings_(std::move(settings)),
      dataDir_(std::move(dataDir)),
      worker_(makeWorker("Push messaging")) {}

// The flag comes first so that a Connect already queued or waiting on its delay opens nothing. The
// cleanup is posted because subscriptions_ belongs to the worker, and it must be posted before
// Stop.
StreamPushMessaging::~StreamPushMessaging() {
  stopping_ = true;  // no stream opens from now on
  worker_->Post([this] {
    for (auto& [topic, subscription] : subscriptions_) {
      CloseStream(subscription);
      for (auto& waiting : subscription.waiting) waiting.SetCanceled();
    }
    subscriptions_.clear();
  });
  worker_->Stop();
}

// Initialise reads this when it runs, after the first handler is added; a later change has no
// effect on that step.
void StreamPushMessaging::SetTokenRegistrationOnInitEnabled(bool enabled) {
  autoRegistration_ = enabled;
}

platform::PushMessaging::HandlerId StreamPushMessaging::AddMessageReceived(MessageHandler handler) {
  std::lock_guard lock(dispatch_);
  HandlerId id = nextHandler_++;
  messageHandlers_.emplace(id, std::move(handler));
  // The first handler of either kind triggers Initialise, once. It is posted after the handler is
  // stored, so a token raised during initialisation finds a handler added here or in
  // AddTokenReceived.
  if (!initialised_) worker_->Post([this] { Initialise(); });
  initialised_ = true;
  return id;
}

void StreamPushMessaging::RemoveMessageReceived(HandlerId id) {
  std::lock_guard lock(dispatch_);
  messageHandlers_.erase(id);
}

platform::PushMessaging::HandlerId StreamPushMessaging::AddTokenReceived(TokenHandler handler) {
  std::lock_guard lock(dispatch_);
  HandlerId id = nextHandler_++;
  tokenHandlers_.emplace(id, std::move(handler));
  if (!initialised_) worker_->Post([this] { Initialise(); });
  initialised_ = true;
  return id;
}

void StreamPushMessaging::RemoveTokenReceived(HandlerId id) {
  std::lock_guard lock(dispatch_);
  tokenHandlers_.erase(id);
}

// Gives an already failed task for errors found before any work is posted to the worker.
platform::Task<void> StreamPushMessaging::Failed(MessagingError code, const std::string& error) {
  platform::Log::Error("Push messaging: " + error);
  platform::TaskSource<void> done(worker_);
  done.SetError(MessagingException(code, error));
  return done.task();
}

platform::Task<void> StreamPushMessaging::SubscribeAsync(const std::string& topic) {
  if (settings_.pushUrl.empty()) {
    return Failed(MessagingError::NotConfigured,
                  "no server URL configured, cannot subscribe to topic " + topic);
  }
  if (!IsSecureServiceUrl(settings_.pushUrl)) {
    return Failed(MessagingError::NotConfigured,
                  "the configured URL is refused: only https, or http to this machine, is "
                  "allowed; cannot subscribe to topic " +
                      topic);
  }
  if (!IsTopicName(topic)) {
    return Failed(MessagingError::InvalidTopicName, "invalid topic name \"" + topic + "\"");
  }
  platform::TaskSource<void> done(worker_);
  worker_->Post([this, topic, done]() mutable {
    // Creates the entry on first use. A second subscriber to the same topic shares its stream: it
    // completes at once when connected, otherwise it joins the waiting list.
    auto& subscription = subscriptions_[topic];
    if (subscription.connected) {
      done.SetResult();
      return;
    }
    subscription.waiting.push_back(std::move(done));
    // A request under way will answer the new waiter too. With none, as during a reconnect delay,
    // this connects at once; the delayed Connect then finds a request and returns.
    if (!subscription.request) Connect(topic);
  });
  return done.task();
}

platform::Task<void> StreamPushMessaging::UnsubscribeAsync(const std::string& topic) {
  platform::TaskSource<void> done(worker_);
  worker_->Post([this, topic, done]() mutable {
    // Unsubscribing from an unknown topic succeeds as well. Erasing the entry also disarms a
    // delayed reconnect, since Connect returns when it finds no subscription.
    if (auto it = subscriptions_.find(topic); it != subscriptions_.end()) {
      CloseStream(it->second);
      for (auto& waiting : it->second.waiting) waiting.SetCanceled();
      subscriptions_.erase(it);
      platform::Log::Info("Push messaging: unsubscribed from topic " + topic);
    }
    done.SetResult();
  });
  return done.task();
}

platform::Task<void> StreamPushMessaging::RequestPermissionAsync() {
  // Messages reach the game's handlers directly: there is no permission to grant.
  platform::Log::Info("Push messaging: messages reach the game directly, no permission needed");
  platform::TaskSource<void> done(worker_);
  done.SetResult();
  return done.task();
}

platform::Task<std::string> StreamPushMessaging::GetTokenAsync() {
  platform::TaskSource<std::string> done(worker_);
  worker_->Post([this, done]() mutable {
    bool created = false;
    std::string error;
    // When this creates the token, Token calls the token handlers before the result is set here.
    if (auto token = Token(created, error)) {
      done.SetResult(*token);
    } else {
      done.SetError(MessagingException(MessagingError::NoRegistrationToken, error));
    }
  });
  return done.task();
}

platform::Task<void> StreamPushMessaging::DeleteTokenAsync() {
  platform::TaskSource<void> done(worker_);
  worker_->Post([this, done]() mutable {
    std::string error;
    if (!DeleteDeviceToken(dataDir_, error)) {
      platform::Log::Error("Push messaging: " + error);
      done.SetError(MessagingException(MessagingError::Unknown, error));
      return;
    }
    // Forgotten only once the file is gone, so a failed delete leaves memory and disk in
    // agreement. Streams already open are not touched; the next call to Token makes a new token.
    token_.reset();
    platform::Log::Info("Push messaging: deleted the device token");
    done.SetResult();
  });
  return done.task();
}

void StreamPushMessaging::Initialise() {
  platform::Log::Info("Push messaging: initialised");
  if (!autoRegistration_) return;
  bool created = false;
  std::string error;
  auto token = Token(created, error);
  // Token has already raised a token it created, so only one loaded from disk is raised here;
  // otherwise the handlers would hear of a new token twice.
  if (token && !created) RaiseToken(*token);
}

// Gives the token from memory, else from the data directory, where one is made if needed.
// `created` is true only for the call that made it; `error` is set when nothing is returned.
std::optional<std::string> StreamPushMessaging::Token(bool& created, std::string& error) {
  created = false;
  if (token_) return token_;
  if (dataDir_.empty()) {
    error = "no data directory for the device token";
  } else if (auto stored = LoadOrCreateDeviceToken(dataDir_, error)) {
    token_ = stored->value;
    created = stored->created;
  }
  if (!token_) {
    platform::Log::Error("Push messaging: " + error);
    return std::nullopt;
  }
  if (created) {
    platform::Log::Info("Push messaging: created a new device token");
    RaiseToken(*token_);
  }
  return token_;
}

void StreamPushMessaging::Connect(const std::string& topic) {
  auto it = subscriptions_.find(topic);
  if (stopping_ || it == subscriptions_.end() || it->second.request) return;
  auto& subscription = it->second;
  bool created = false;
  std::string error;
  auto token = Token(created, error);
  if (!token) {
    // The waiting subscribers fail now, but the subscription stays and is retried, so it may still
    // connect later without them.
    for (auto& waiting : subscription.waiting) {
      waiting.SetError(MessagingException(MessagingError::NoRegistrationToken, error));
    }
    subscription.waiting.clear();
    ++subscription.failures;
    return Reconnect(topic, subscription);
  }

  platform::HttpRequest request;
  // A configured URL that already has a query is extended: "?app=1" becomes "?app=1&topic=news".
  request.url = settings_.pushUrl + (settings_.pushUrl.find('?') == std::string::npos ? "?" : "&") +
                "topic=" + topic;
  request.headers = {"Accept: text/event-stream", "Cache-Control: no-cache",
                     "Device-Token: " + *token};
  // The parser keeps the last id across Reset, so a reopened stream can ask the server to go on
  // from there.
  if (!subscription.parser.lastEventId().empty()) {
    request.headers.push_back("Last-Event-ID: " + subscription.parser.lastEventId());
  }
  request.limits.connectTimeoutMs = settings_.connectTimeout.count();
  request.limits.totalTimeoutMs = 0;  // the stream stays open
  request.limits.maxBodyBytes = 0;    // each event is bounded by the parser instead

  // The callbacks below capture this number. If it was 4 and CloseStream makes it 5, work still
  // queued for 4 no longer matches and is dropped.
  uint64_t connection = ++subscription.connection;
  subscription.parser.Reset();
  // Shared by onResponse and `ended`: it carries the reason for turning down a response, which is
  // then reported in place of the client's own error.
  auto refusal = std::make_shared<std::string>();
  request.onResponse = [this, topic, connection, refusal](long status,
                                                          const platform::HttpHeaders& headers) {
    if (status < 200 || status >= 300) return true;  // done reports the status
    std::string type;
    for (const auto& [name, value] : headers) {
      // Only the value is lowered; the name is compared as it stands and so has to arrive in lower
      // case.
      if (name == "content-type") type = Lower(value);
    }
    // A prefix test, so parameters may follow, as in "text/event-stream; charset=utf-8".
    if (!type.starts_with("text/event-stream")) {
      *refusal = "the server answered with " + (type.empty() ? "no content type" : type) +
                 ", not an event stream";
      return false;
    }
    worker_->Post([this, topic, connection] { OnAccepted(topic, connection); });
    return true;
  };
  request.onData = [this, topic, connection](std::string_view bytes) {
    // The view is copied because the task runs later, when the client's buffer may have been
    // reused.
    worker_->Post([this, topic, connection, bytes = std::string(bytes)] {
      OnData(topic, connection, bytes);
    });
    return true;
  };
  auto ended = [this, topic, connection, refusal](const platform::HttpResponse& response) {
    // Empty: the server ended the stream cleanly.
    std::string error = response.ok() ? "" : refusal->empty() ? response.error : *refusal;
    worker_->Post([this, topic, connection, error, canceled = response.canceled] {
      OnEnded(topic, connection, error, canceled);
    });
  };
  // The callbacks only post, so even an immediate answer is handled on the worker after this
  // request has been stored.
  subscription.request = http_->Send(std::move(request), std::move(ended));
}

void StreamPushMessaging::OnAccepted(const std::string& topic, uint64_t connection) {
  auto it = subscriptions_.find(topic);
  if (it == subscriptions_.end() || it->second.connection != connection) return;
  auto& subscription = it->second;
  // From here on SubscribeAsync completes at once for this topic. The failure count stays, as
  // acceptance alone does not end the back-off.
  subscription.connected = true;
  platform::Log::Info("Push messaging: subscribed to topic " + topic);
  for (auto& waiting : subscription.waiting) waiting.SetResult();
  subscription.waiting.clear();
}

void StreamPushMessaging::OnData(const std::string& topic, uint64_t connection,
                                 const std::string& bytes) {
  auto it = subscriptions_.find(topic);
  if (it == subscriptions_.end() || it->second.connection != connection) return;
  auto& subscription = it->second;
  std::vector<StreamEvent> events;
  // Events completed before the one that is too large are in `events` even when this is false, so
  // they are still delivered below.
  bool readable = subscription.parser.Feed(bytes, events);
  for (const auto& event : events) {
    // Only a stream that delivers ends the back-off: one that is accepted and then fails at
    // once (an over-long event, say) keeps doubling the wait.
    if (Dispatch(event)) subscription.failures = 0;
  }
  if (readable) return;
  platform::Log::Error("Push messaging: an event on topic " + topic +
                       " is larger than the limit; reopening the stream");
  // Closing changes the connection number, so OnEnded will ignore this stream's end; the failure
  // is therefore counted and the reconnect scheduled here.
  CloseStream(subscription);
  ++subscription.failures;
  Reconnect(topic, subscription);
}

void StreamPushMessaging::OnEnded(const std::string& topic, uint64_t connection,
                                  const std::string& error, bool canceled) {
  auto it = subscriptions_.find(topic);
  if (it == subscriptions_.end() || it->second.connection != connection) return;
  auto& subscription = it->second;
  // Connect does nothing while a request is set, so it has to be cleared before the reconnect.
  subscription.request.reset();
  subscription.connected = false;
  if (canceled || stopping_) return;
  if (error.empty()) {
    platform::Log::Info("Push messaging: the server closed the event stream of topic " + topic);
  } else {
    platform::Log::Error("Push messaging: the event stream of topic " + topic + " ended: " + error);
  }
  for (auto& waiting : subscription.waiting) {
    waiting.SetError(MessagingException(MessagingError::Network,
                                        "subscription to topic " + topic + " failed: " + error));
  }
  subscription.waiting.clear();
  // A clean close counts too. After a delivered message the count goes from 0 to 1, which gives
  // the plain, undoubled wait.
  ++subscription.failures;
  Reconnect(topic, subscription);
}

void StreamPushMessaging::Reconnect(const std::string& topic, Subscription& subscription) {
  auto retry = subscription.parser.retry();
  auto wait = retry ? std::max(*retry, kMinServerRetry) : settings_.reconnectDelay;
  // The first failure waits the base time and each further one doubles it: with a base of 2000 ms,
  // the third failure waits 8000 ms. The loop ends once the limit is reached, which also keeps a
  // large count from overflowing, and the next line trims any overshoot.
  for (int i = 1; i < subscription.failures && wait < kMaxReconnectWait; ++i) wait *= 2;
  wait = std::min(wait, kMaxReconnectWait);
  platform::Log::Info("Push messaging: reopening the stream of topic " + topic + " in " +
                      std::to_string(wait.count()) + " ms");
  worker_->PostAfter(wait, [this, topic] { Connect(topic); });
}

void StreamPushMessaging::CloseStream(Subscription& subscription) {
  ++subscription.connection;  // news of the closed stream is stale from now on
  subscription.connected = false;
  // A copy, since the field is emptied before Cancel; the subscription then already counts as
  // closed while the client cancels.
  if (auto request = subscription.request) {
    subscription.request.reset();
    http_->Cancel(*request);
  }
}

// True means that the stream delivered something usable, which lets OnData end the back-off. A
// malformed message gives false, but the stream stays open and later events are still handled.
bool StreamPushMessaging::Dispatch(const StreamEvent& event) {
  if (event.type != "message") return true;  // other event types are not messages
  platform::PushMessage message;
  std::string error;
  if (!ParsePushMessage(event.data, message, error)) {
    platform::Log::Error("Push messaging: skipped a malformed message: " + error);
    return false;
  }
  RaiseMessage(message);
  return true;
}

void StreamPushMessaging::RaiseMessage(const platform::PushMessage& message) {
  // Held while the handlers run, so a removal from another thread waits for them. A handler that
  // removes itself takes dispatch_ again on the same thread, which the lock has to allow.
  std::lock_guard lock(dispatch_);
  // The ids are copied first because a handler may change the table. One added meanwhile is first
  // called for the next message.
  std::vector<HandlerId> ids;
  for (const auto& [id, handler] : messageHandlers_) ids.push_back(id);
  for (HandlerId id : ids) {
    auto it = messageHandlers_.find(id);
    if (it == messageHandlers_.end()) continue;  // removed by an earlier handler
    auto handler = it->second;                   // a handler may remove itself while it runs
    try {
      handler(message);
    } catch (const std::exception& e) {
      platform::Log::Error(std::string("Push messaging: a message handler failed: ") + e.what());
    }
  }
}

// Works like RaiseMessage, with the same lock and id copy; an exception derived from
// std::exception is logged and the next handler still runs.
void StreamPushMessaging::RaiseToken(const std::string& token) {
  std::lock_guard lock(dispatch_);
  std::vector<HandlerId> ids;
  for (const auto& [id, handler] : tokenHandlers_) ids.push_back(id);
  for (HandlerId id : ids) {
    auto it = tokenHandlers_.find(id);
    if (it == tokenHandlers_.end()) continue;
    auto handler = it->second;
    try {
      handler(token);
    } catch (const std::exception& e) {
      platform::Log::Error(std::string("Push messaging: a token handler failed: ") + e.what());
    }
  }
}

}  // namespace services
