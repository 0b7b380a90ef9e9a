#pragma once
// The HTTP client of the browser build, on the page's Fetch API (window.fetch): the same limits
// and rules as the desktop client. Only http and https URLs are fetched (the browser follows
// redirects to those alone); the time limits, the body size limit (against the announced length
// and again while the body arrives), request headers without line breaks, error bodies kept for
// diagnostics only, downloads into a temporary file renamed into place when complete, and
// streamed bodies for long-lived responses.
//
// The page has one thread: every callback runs on it, from the browser's event loop, never
// inside the call that started or ended the request, and never while the game's frame runs. A
// request the browser refuses by its cross-origin rules, or that finds no server, fails with the
// error "network error or cross-origin (CORS) refusal: <the browser's text>".
//
// Differences the browser imposes: it does not report when the connection is up, so the headers
// must arrive within the total limit, or within the connect limit for a request without one (a
// stream); it caps redirects itself (20), so `maxRedirects` is not counted; the response headers
// are those the server exposes to the page (Access-Control-Expose-Headers across origins).
#include <memory>
#include <unordered_map>

#include "platform/http.h"

namespace backends::web {

struct FetchTransfer;  // one request in flight

class FetchHttpClient : public platform::HttpClient {
 public:
  FetchHttpClient();
  // Cancels every request still running; their done callbacks run.
  ~FetchHttpClient() override;

  FetchHttpClient(const FetchHttpClient&) = delete;
  FetchHttpClient& operator=(const FetchHttpClient&) = delete;

  RequestId Send(platform::HttpRequest request, Done done) override;
  // Ends the request; done runs before Cancel returns (or right after the callback that called
  // it returns).
  void Cancel(RequestId id) override;

  // The page's side of a request, called from JavaScript (fetch_http_client.cpp).
  bool OnResponse(RequestId id, long status, const platform::HttpHeaders& headers,
                  double announcedLength);
  bool OnData(RequestId id, std::string_view chunk);
  void OnEnd(RequestId id, const std::string& error);

 private:
  void Finish(RequestId id, std::string error, bool canceled = false);

  std::unordered_map<RequestId, std::unique_ptr<FetchTransfer>> running_;
  RequestId nextId_ = 1;
  int clientId_ = 0;  // this client's number on the page
};

}  // namespace backends::web
