/*
 * Runs at most one configuration fetch at a time and keeps the values in three layers: defaults,
 * the active set, and a fetched set waiting for activation. FetchAsync answers at once when the
 * last result is fresh or a throttle is running; otherwise it stores its task in fetch_ and starts
 * either the bundled read or an HTTP request. Both routes finish in Succeed or Fail, or in the
 * cancel branch of OnFetchResponse, which empty fetch_ and complete the task. New values reach
 * Keys and GetValue only through ActivateAsync. The mutable state is guarded by mutex_.
 */
#include "services/remote_config/http_remote_config.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/log.h"
#include "services/http/service_url.h"
#include "services/remote_config/retry_after.h"

namespace services {

using platform::FetchFailureReason;
using platform::LastFetchStatus;

namespace {
// Passed as the body limit of the HTTP request: 1 << 20 is 1048576 bytes.
constexpr int64_t kMaxDocumentBytes = 1 << 20;
// The wait after an HTTP 429 that gives no usable Retry-After.
constexpr std::chrono::seconds kDefaultThrottle{60};
}  // namespace

HttpRemoteConfig::HttpRemoteConfig(std::shared_ptr<platform::HttpClient> http,
                                   const MakeWorker& makeWorker, RemoteSettings settings,
                                   std::string bundledDocument)
    : http_(std::move(http)),
      settings_(std::move(settings)),
      bundledDocument_(std::move(bundledDocument)),
      worker_(makeWorker("Remote config")) {}

// The id is copied under the lock but Cancel is called outside it, because OnFetchResponse locks
// the same non-recursive mutex and would deadlock if it ran inside the call.
HttpRemoteConfig::~HttpRemoteConfig() {
  std::optional<platform::HttpClient::RequestId> request;
  {
    std::lock_guard lock(mutex_);
    request = request_;
  }
  if (request) http_->Cancel(*request);  // its done handler ends the fetch task
  worker_->Stop();                       // runs the continuations already due
}

// Replaces the whole map, so a key absent from the new defaults loses its old one. The values are
// in place before the task is returned.
platform::Task<void> HttpRemoteConfig::SetDefaultsAsync(
    const std::map<std::string, std::string>& defaults) {
  {
    std::lock_guard lock(mutex_);
    defaults_ = defaults;
  }
  platform::TaskSource<void> done(worker_);
  done.SetResult();
  return done.task();
}

platform::Task<void> HttpRemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration) {
  auto now = std::chrono::system_clock::now();
  platform::TaskSource<void> done(worker_);
  std::string throttled;
  {
    std::lock_guard lock(mutex_);
    // A caller that arrives during a fetch shares its task, and its own cacheExpiration is not
    // looked at.
    if (fetch_) return fetch_->task();
    // With an expiration of 3600 s, a success 100 s ago is answered without a request. A failure
    // since then changes the status, so the next call fetches again however recent the earlier
    // success was.
    bool fresh = info_.lastFetchStatus == LastFetchStatus::Success &&
                 now - info_.fetchTime < cacheExpiration;
    if (fresh) {
      done.SetResult();
      return done.task();
    }
    // The refused call is recorded as a failure but leaves fetch_ empty, so the next call is
    // judged anew against the end time.
    if (now < info_.throttledEndTime) {
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Throttled;
      throttled = "fetch throttled until " + platform::TimeText(info_.throttledEndTime);
    } else {
      info_.lastFetchStatus = LastFetchStatus::Pending;
      // Set under the same lock as the checks above, so two callers on different threads cannot
      // both start a fetch.
      fetch_ = done;
    }
  }
  if (!throttled.empty()) {
    platform::Log::Error("Remote config: " + throttled);
    done.SetError(std::runtime_error(throttled));
  } else if (settings_.remoteConfigUrl.empty()) {
    worker_->Post([this] { ServeBundledDocument(); });
  } else if (!IsSecureServiceUrl(settings_.remoteConfigUrl)) {
    // Fail completes the task just stored in fetch_, so this refusal reaches the caller through
    // the returned task like other failures.
    Fail(FetchFailureReason::Error,
         "the configured URL is refused: only https, or http to this machine, is allowed");
  } else {
    platform::HttpRequest request;
    request.url = settings_.remoteConfigUrl;
    request.headers = {"Accept: application/json", "Cache-Control: no-cache"};
    request.limits.connectTimeoutMs = settings_.connectTimeout.count();
    request.limits.totalTimeoutMs = settings_.requestTimeout.count();
    request.limits.maxBodyBytes = kMaxDocumentBytes;
    auto id = http_->Send(std::move(request), [this](const platform::HttpResponse& response) {
      OnFetchResponse(response);
    });
    std::lock_guard lock(mutex_);
    if (fetch_) request_ = id;  // not yet answered: the destructor may have to cancel it
  }
  return done.task();
}

void HttpRemoteConfig::ServeBundledDocument() {
  platform::Log::Info("Remote config: no server URL configured, serving " + bundledDocument_);
  std::ifstream file(bundledDocument_, std::ios::binary);
  if (!file) return Fail(FetchFailureReason::Error, "cannot read " + bundledDocument_);
  std::ostringstream text;
  // An empty file leaves an empty string, which is not valid JSON, so the fetch ends as Invalid.
  text << file.rdbuf();
  ConfigValues values;
  std::string error;
  if (!ParseConfigDocument(text.str(), values, error)) {
    return Fail(FetchFailureReason::Invalid, "invalid document " + bundledDocument_ + ": " + error);
  }
  // The bundled document takes the same path as a downloaded one: it counts as fresh for later
  // fetches and still needs activation.
  Succeed(std::move(values));
}

void HttpRemoteConfig::OnFetchResponse(const platform::HttpResponse& response) {
  {
    std::lock_guard lock(mutex_);
    request_.reset();
  }
  if (response.canceled) {
    std::optional<platform::TaskSource<void>> done;
    {
      std::lock_guard lock(mutex_);
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Error;
      done.swap(fetch_);
    }
    if (done) done->SetCanceled();
    return;
  }
  // Tested ahead of the general failure below so that the end of the throttle is recorded for
  // later fetches.
  if (response.status == 429) {
    auto now = std::chrono::system_clock::now();
    auto wait = ParseRetryAfter(response.Header("retry-after"), now).value_or(kDefaultThrottle);
    // The cast drops the fraction: a wait of 120 s received at 10:00:00.4 ends at 10:02:00. A zero
    // wait gives an end no later than now, which blocks nothing.
    auto until = std::chrono::time_point_cast<std::chrono::seconds>(now + wait);
    {
      std::lock_guard lock(mutex_);
      info_.throttledEndTime = until;
    }
    return Fail(FetchFailureReason::Throttled,
                "throttled by the service until " + platform::TimeText(until));
  }
  if (!response.ok()) return Fail(FetchFailureReason::Error, "fetch failed: " + response.error);
  ConfigValues values;
  std::string error;
  if (!ParseConfigDocument(response.body, values, error)) {
    return Fail(FetchFailureReason::Invalid, "invalid document from the server: " + error);
  }
  Succeed(std::move(values));
}

void HttpRemoteConfig::Succeed(ConfigValues values) {
  platform::Log::Info("Remote config: fetched " + std::to_string(values.size()) + " values");
  std::optional<platform::TaskSource<void>> done;
  {
    std::lock_guard lock(mutex_);
    // Replaces an earlier fetched set that was not activated; active_ stays as it is, so readers
    // see no change yet.
    fetched_ = std::move(values);
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.fetchTime = std::chrono::system_clock::now();
    // Swapping with the empty local takes the task out and lets a new fetch start. It is completed
    // after the lock is released, so a continuation that calls back into this object does not meet
    // a held mutex.
    done.swap(fetch_);
  }
  if (done) done->SetResult();
}

// Leaves fetched_, active_ and fetchTime alone, so values obtained earlier remain usable after a
// failure.
void HttpRemoteConfig::Fail(FetchFailureReason reason, const std::string& error) {
  platform::Log::Error("Remote config: " + error);
  std::optional<platform::TaskSource<void>> done;
  {
    std::lock_guard lock(mutex_);
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = reason;
    done.swap(fetch_);
  }
  if (done) done->SetError(std::runtime_error(error));
}

// The new set replaces the active one as a whole: a key it lacks falls back to its default. The
// result is false when nothing was fetched since the last activation.
platform::Task<bool> HttpRemoteConfig::ActivateAsync() {
  bool activated = false;
  {
    std::lock_guard lock(mutex_);
    if (fetched_) {
      active_ = std::move(*fetched_);
      // Moving the list out leaves the optional engaged; without the reset, the next call would
      // activate an empty list and report true.
      fetched_.reset();
      activated = true;
    }
  }
  platform::TaskSource<bool> done(worker_);
  done.SetResult(activated);
  return done.task();
}

// Active keys come first in document order, then the defaults not among them in sorted order:
// active b, a with defaults a, c gives b, a, c.
std::vector<std::string> HttpRemoteConfig::Keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  for (const auto& [key, value] : active_) keys.push_back(key);
  for (const auto& [key, value] : defaults_) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  return keys;
}

platform::ConfigValue HttpRemoteConfig::GetValue(const std::string& key) const {
  std::lock_guard lock(mutex_);
  // An active value wins even when it is an empty string; the default is used only when the key is
  // absent here.
  for (const auto& [name, value] : active_) {
    if (name == key) return {value, platform::ValueSource::Remote};
  }
  if (auto it = defaults_.find(key); it != defaults_.end()) {
    return {it->second, platform::ValueSource::Default};
  }
  return {};
}

platform::ConfigInfo HttpRemoteConfig::Info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

}  // namespace services
