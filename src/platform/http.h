#pragma once
// HTTP client: asynchronous GET (and POST, for uploads) over http and https with certificate
// validation, size and time limits, downloads into files and streaming of long-lived responses.
//
// Threads: a request never blocks its caller. Every callback of a request (onResponse, onData,
// done) runs on the client's one network worker thread, so callbacks must be short: log, store,
// or post the work elsewhere (game code puts it on its main-thread queue). Callbacks may start
// and cancel requests.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Header fields as received; names are lower-case.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpLimits {
  int64_t connectTimeoutMs = 10'000;  // to establish the connection (TCP and TLS)
  int64_t totalTimeoutMs = 30'000;    // for the whole request; 0: none (long-lived streams)
  int maxRedirects = 5;
  int64_t maxBodyBytes = 8 << 20;  // enforced while receiving; 0: none (streams)
};

struct HttpResponse;

struct HttpRequest {
  std::string url;                   // http:// or https:// only, also after redirects
  std::vector<std::string> headers;  // "Name: value" lines sent with the request
  HttpLimits limits;
  // Set: the request is a POST with this body (give its type in `headers`); otherwise a GET.
  std::optional<std::string> postBody;

  // Non-empty: a successful (2xx) body is written to this file instead of `body`. It is written
  // to a temporary file beside it and renamed into place only when complete; on any failure the
  // temporary file is removed and an existing file at the path is left as it was.
  std::string downloadPath;

  // Called once the final response's headers have arrived. Returning false ends the request
  // (done then reports the error "refused by the caller").
  std::function<bool(long status, const HttpHeaders& headers)> onResponse;
  // Set: a successful body goes to this function as it arrives, not into `body` (a stream).
  // Returning false ends the request like onResponse.
  std::function<bool(std::string_view chunk)> onData;
};

struct HttpResponse {
  long status = 0;  // HTTP status of the final response; 0 when none arrived
  HttpHeaders headers;
  std::string body;   // the body of a success, unless it went to a file or to onData
  std::string error;  // empty on success: a 2xx response received completely
  bool canceled = false;

  bool ok() const { return error.empty(); }
  // The first header of that name (case-insensitive), or "".
  std::string Header(std::string_view name) const;
};

class HttpClient {
 public:
  using RequestId = uint64_t;
  using Done = std::function<void(const HttpResponse&)>;

  virtual ~HttpClient() = default;

  // Starts the request. `done` runs exactly once on the worker thread: on success, on failure, on
  // cancellation and when the client is destroyed with the request still running.
  virtual RequestId Send(HttpRequest request, Done done) = 0;

  // Ends a request; done reports it with canceled set and the error "canceled". Called from any
  // thread but the worker, it returns after done has run (or had already run). Called from a
  // callback on the worker thread, the request ends right after that callback returns.
  virtual void Cancel(RequestId id) = 0;
};

// Header lookup shared by every implementation.
inline std::string HttpResponse::Header(std::string_view name) const {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
  for (const auto& [key, value] : headers) {
    if (key.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < key.size() && same; ++i) same = lower(key[i]) == lower(name[i]);
    if (same) return value;
  }
  return {};
}

}  // namespace platform
