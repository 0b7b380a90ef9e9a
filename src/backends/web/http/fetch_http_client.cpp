/*
 * Moves each request between C++ and the page. Send stores a FetchTransfer under its id and starts
 * a JavaScript task, which copies the headers, the body chunks and the final error into the heap
 * and calls the web_http_* exports. Those look the client up by number and pass the report to
 * OnResponse, OnData or OnEnd. Both sides keep a table of running requests, and one missing from
 * either table counts as over, so late reports are dropped. On the C++ side every ending goes
 * through Finish, which delivers the response.
 */
#include "backends/web/http/fetch_http_client.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>

#include "backends/web/animation_frames.h"
#include "services/http/download_file.h"
#include "services/http/http_outcome.h"

namespace backends::web {

using services::IsSuccess;
using services::kMaxErrorBody;
using services::TooLarge;

namespace {

// The clients alive on the page, by number: the page's answers to a client that is gone are
// dropped.
std::map<int, FetchHttpClient*>& Clients() {
  static std::map<int, FetchHttpClient*> clients;
  return clients;
}
// Numbers are not reused, so a late report for a destroyed client cannot reach a newer one.
int nextClient = 1;

FetchHttpClient* ClientOf(int client) {
  auto it = Clients().find(client);
  return it == Clients().end() ? nullptr : it->second;
}

// Starts window.fetch for one request and reports back through the web_http_* functions below.
// Every report comes from a later turn of the event loop, never from inside this call.
// clang-format off
EM_JS(void, web_http_start, (int client, double id, const char* urlText, const char* headerText,
                             const char* body, int bodyLength, int hasBody, double connectMs,
                             double totalMs), {
  var http = Module.onestrokeHttp || (Module.onestrokeHttp = { running: {} });
  var key = client + ":" + id;
  var url = UTF8ToString(urlText);
  var headerLines = UTF8ToString(headerText);
  var bytes = hasBody ? HEAPU8.slice(body, body + bodyLength) : undefined;
  var controller = new AbortController();
  var state = { controller: controller, reason: "" };
  http.running[key] = state;

  function toHeap(text) {
    var size = lengthBytesUTF8(text) + 1;
    var ptr = Module._web_http_buffer(size);
    stringToUTF8(text, ptr, size);
    return ptr;
  }
  function alive() { return http.running[key] === state; }
  function end(error) {
    if (!alive()) return;
    delete http.running[key];
    Module._web_http_on_end(client, id, toHeap(error));
  }
  var timer = 0;
  function limit(ms) {
    clearTimeout(timer);
    if (ms > 0) timer = setTimeout(function () {
      state.reason = "timed out after " + ms + " ms";
      controller.abort();
    }, ms);
  }

  (async function () {
    // Yields first, so even a malformed URL is reported after Send has returned the id.
    await null;
    var scheme;
    try { scheme = new URL(url).protocol; } catch (e) { return end("malformed URL"); }
    if (scheme !== "http:" && scheme !== "https:") return end("only http and https URLs are fetched");
    var headers = new Headers();
    try {
      headerLines.split("\n").forEach(function (line) {
        if (!line) return;
        var colon = line.indexOf(":");
        // Rejects a missing colon and an empty name alike; the bare ":" line that Send passes for
        // headers with line breaks is refused here.
        if (colon <= 0) throw new TypeError("no name");
        headers.append(line.slice(0, colon).trim(), line.slice(colon + 1).trim());
      });
    } catch (e) {
      return end("invalid request header");
    }
    var started = performance.now();
    limit(totalMs > 0 ? totalMs : connectMs);
    try {
      var response = await fetch(url, {
        method: hasBody ? "POST" : "GET", headers: headers, body: bytes, signal: controller.signal,
        redirect: "follow", cache: "no-store", credentials: "omit"
      });
      if (!alive()) return;
      if (response.url && !/^https?:$/.test(new URL(response.url).protocol)) {
        controller.abort();
        return end("redirected to a URL that is not http or https");
      }
      // The total limit covers headers and body together: with 30000 ms and headers after 4000,
      // 26000 remain. Without one the timer stops here, so a stream may stay open.
      if (totalMs > 0) limit(totalMs - (performance.now() - started)); else limit(0);
      var list = [];
      response.headers.forEach(function (value, name) { list.push(name + ":" + value); });
      var announced = Number(response.headers.get("content-length"));
      // Number(null) is 0, so a missing length has to be told apart; -1 passes the limit check in
      // OnResponse.
      if (!response.headers.has("content-length") || !isFinite(announced)) announced = -1;
      // Zero means the C++ side has finished the request or no longer knows it, so the page aborts
      // without an end report.
      if (!Module._web_http_on_response(client, id, response.status, toHeap(list.join("\n")), announced)) {
        delete http.running[key];
        controller.abort();
        return;
      }
      var reader = response.body ? response.body.getReader() : null;
      while (reader) {
        var part = await reader.read();
        if (!alive()) return reader.cancel();
        if (part.done) break;
        var chunk = part.value;
        var ptr = Module._web_http_buffer(chunk.length);
        // HEAPU8 is read after the allocation, because memory growth replaces the view.
        HEAPU8.set(chunk, ptr);
        if (!Module._web_http_on_data(client, id, ptr, chunk.length)) {
          delete http.running[key];
          controller.abort();
          return;
        }
      }
      clearTimeout(timer);
      end("");
    } catch (e) {
      clearTimeout(timer);
      // The timer sets its reason before aborting, so a timeout is not reported as a network
      // error.
      end(state.reason || "network error or cross-origin (CORS) refusal: " + e.message);
    }
  })();
});

// Removes the entry before aborting, so alive() fails when the pending await rejects and no end is
// reported; Cancel delivers the result itself.
EM_JS(void, web_http_abort, (int client, double id), {
  var http = Module.onestrokeHttp;
  var key = client + ":" + id;
  if (!http || !http.running[key]) return;
  var state = http.running[key];
  delete http.running[key];
  state.controller.abort();
});
// clang-format on

}  // namespace

struct FetchTransfer {
  platform::HttpRequest request;
  platform::HttpClient::Done done;
  platform::HttpResponse response;
  std::unique_ptr<services::DownloadFile> file;
  int64_t received = 0;
  bool passBody = false;     // a 2xx body: to the file, onData or body
  bool inCallback = false;   // onResponse or onData is running
  bool cancelAsked = false;  // Cancel was called from inside that callback
  std::string abortReason;   // why the transfer ended early
};

FetchHttpClient::FetchHttpClient() : clientId_(nextClient++) { Clients()[clientId_] = this; }

FetchHttpClient::~FetchHttpClient() {
  // Unregistered first, so later reports from the page find no client. The loop rereads begin()
  // because Cancel erases the entry, and a request sent by a done callback is canceled too.
  Clients().erase(clientId_);
  while (!running_.empty()) Cancel(running_.begin()->first);
}

FetchHttpClient::RequestId FetchHttpClient::Send(platform::HttpRequest request, Done done) {
  RequestId id = nextId_++;
  auto transfer = std::make_unique<FetchTransfer>();
  transfer->request = std::move(request);
  transfer->done = std::move(done);
  std::string headerText;
  bool clean = true;
  for (const auto& header : transfer->request.headers) {
    clean = clean && header.find_first_of("\r\n") == std::string::npos;
    headerText += header + "\n";
  }
  // A refused request still reports from the event loop, as every other request does.
  if (!clean) headerText = "\n:";
  const auto& r = transfer->request;
  const std::string* body = r.postBody ? &*r.postBody : nullptr;
  running_.emplace(id, std::move(transfer));
  // The page copies the URL, headers and body before its first await, so the pointers need to last
  // only for this call.
  web_http_start(clientId_, double(id), r.url.c_str(), headerText.c_str(),
                 body ? body->data() : nullptr, body ? int(body->size()) : 0, body ? 1 : 0,
                 double(r.limits.connectTimeoutMs), double(r.limits.totalTimeoutMs));
  return id;
}

// Unknown and finished ids are ignored. From inside onResponse or onData it only sets a mark,
// because finishing would destroy the transfer whose callback is still running; OnResponse or
// OnData then finishes it.
void FetchHttpClient::Cancel(RequestId id) {
  auto it = running_.find(id);
  if (it == running_.end()) return;
  if (it->second->inCallback) {
    it->second->cancelAsked = true;
    return;
  }
  web_http_abort(clientId_, double(id));
  Finish(id, "canceled", true);
}

bool FetchHttpClient::OnResponse(RequestId id, long status, const platform::HttpHeaders& headers,
                                 double announcedLength) {
  auto it = running_.find(id);
  if (it == running_.end()) return false;
  FetchTransfer& t = *it->second;
  t.response.status = status;
  t.response.headers = headers;
  t.passBody = IsSuccess(status);
  std::string error;
  int64_t limit = t.request.limits.maxBodyBytes;
  // An unknown length (-1) passes and is checked as the body arrives. With a limit of 1000, 1000
  // is accepted and 1001 refused before a file is created.
  if (t.passBody && limit > 0 && announcedLength > double(limit)) error = TooLarge(limit);
  if (error.empty() && t.passBody && !t.request.downloadPath.empty())
    t.file = services::DownloadFile::Create(t.request.downloadPath, error);
  if (error.empty() && t.request.onResponse) {
    // The callback may call Send, which can rehash running_; t refers to the heap object and stays
    // valid, while the iterator might not.
    t.inCallback = true;
    bool accepted = t.request.onResponse(status, headers);
    t.inCallback = false;
    if (!accepted) error = "refused by the caller";
  }
  if (t.cancelAsked) error = "canceled";
  if (error.empty()) return true;
  Finish(id, error, t.cancelAsked);
  return false;
}

bool FetchHttpClient::OnData(RequestId id, std::string_view chunk) {
  auto it = running_.find(id);
  if (it == running_.end()) return false;
  FetchTransfer& t = *it->second;
  t.received += int64_t(chunk.size());
  std::string error;
  if (!t.passBody) {
    // An error body that would pass kMaxErrorBody ends the request at once with the status as its
    // error; what was gathered before this chunk stays in the response.
    if (t.response.body.size() + chunk.size() > kMaxErrorBody)
      error = "HTTP " + std::to_string(t.response.status);
    else
      t.response.body.append(chunk);
  } else if (int64_t limit = t.request.limits.maxBodyBytes; limit > 0 && t.received > limit) {
    // The chunk that crosses the limit is not passed on: with 1000 allowed, 900 received and 200
    // more, the callback or file has seen 900.
    error = TooLarge(limit);
  } else if (t.request.onData) {
    t.inCallback = true;
    bool accepted = t.request.onData(chunk);
    t.inCallback = false;
    if (!accepted) error = "refused by the caller";
  } else if (t.file) {
    t.file->Write(chunk, error);
  } else {
    t.response.body.append(chunk);
  }
  if (t.cancelAsked) error = "canceled";
  if (error.empty()) return true;
  Finish(id, error, t.cancelAsked);
  return false;
}

void FetchHttpClient::OnEnd(RequestId id, const std::string& error) {
  auto it = running_.find(id);
  if (it == running_.end()) return;
  FetchTransfer& t = *it->second;
  std::string result = error;
  if (result.empty() && !IsSuccess(t.response.status))
    result = "HTTP " + std::to_string(t.response.status);
  // Reached with no error only, so a partial or refused download is not put in place; Commit can
  // still report its own failure through result.
  if (result.empty() && t.file) t.file->Commit(result);
  Finish(id, result);
}

void FetchHttpClient::Finish(RequestId id, std::string error, bool canceled) {
  auto it = running_.find(id);
  if (it == running_.end()) return;
  // Taken out of the map before done runs, so the callback can send or cancel requests and a
  // second Finish for this id does nothing.
  std::unique_ptr<FetchTransfer> transfer = std::move(it->second);
  running_.erase(it);
  auto& response = transfer->response;
  response.canceled = canceled;
  response.error = std::move(error);
  transfer->file.reset();  // removes the temporary file of a failed download
  services::Deliver(response, transfer->done);
}

}  // namespace backends::web

// The page's side of the requests: memory for what it hands over, and its reports. Each takes
// ownership of the buffers it is given.
extern "C" {

EMSCRIPTEN_KEEPALIVE void* web_http_buffer(int size) {
  return std::malloc(size_t(size > 0 ? size : 1));
}

EMSCRIPTEN_KEEPALIVE int web_http_on_response(int client, double id, int status, char* headerText,
                                              double announcedLength) {
  platform::HttpHeaders headers;
  std::string_view text(headerText);
  while (!text.empty()) {
    auto line = text.substr(0, text.find('\n'));
    // The last line has no newline, so the skip is clamped: for a:1 followed by b:2 it drops 4
    // characters, then 3 rather than 4.
    text.remove_prefix(std::min(text.size(), line.size() + 1));
    auto colon = line.find(':');
    if (colon != std::string_view::npos)
      headers.emplace_back(std::string(line.substr(0, colon)), std::string(line.substr(colon + 1)));
  }
  std::free(headerText);
  auto* self = backends::web::ClientOf(client);
  return self &&
         self->OnResponse(platform::HttpClient::RequestId(id), status, headers, announcedLength);
}

EMSCRIPTEN_KEEPALIVE int web_http_on_data(int client, double id, char* bytes, int size) {
  // onData gets a view of this local copy, so a callback that keeps bytes must copy them.
  std::string chunk(bytes, size_t(size));
  std::free(bytes);
  auto* self = backends::web::ClientOf(client);
  return self && self->OnData(platform::HttpClient::RequestId(id), chunk);
}

EMSCRIPTEN_KEEPALIVE void web_http_on_end(int client, double id, char* error) {
  std::string text(error);
  std::free(error);
  if (auto* self = backends::web::ClientOf(client))
    self->OnEnd(platform::HttpClient::RequestId(id), text);
  backends::web::WakeUp();  // the reply reaches the game in its next frame
}
}
