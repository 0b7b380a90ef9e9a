/*
 * Runs HTTP requests on one worker thread that drives a curl multi handle. Send and Cancel only
 * queue work under mutex_ and wake the worker; Run takes the queues, Start hands each transfer to
 * curl, curl's callbacks gather headers and body, and Finish settles the result and delivers it.
 * running_ and the easy handles are used by the worker alone and need no lock. Finish runs without
 * mutex_ held, so a done callback may call Send or Cancel.
 */
#include "backends/desktop/http/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/log.h"
#include "services/http/download_file.h"
#include "services/http/http_outcome.h"
#include "services/http/service_url.h"

namespace backends::desktop {

using services::DownloadFile;
using services::IsPlainHttpElsewhere;
using services::IsSecureServiceUrl;
using services::IsSuccess;
using services::kMaxErrorBody;
using services::RedirectTarget;
using services::TooLarge;

namespace {

constexpr int kIdlePollMs = 1000;

// Several clients may be built at the same time, but curl's global setup must run just once and
// finish before any handle is made.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

std::string Trim(std::string_view text) {
  auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

// The state of one request from Send to Finish. curl keeps raw pointers to it (callback data,
// error buffer), so its address must not change while the easy handle lives; moving the unique_ptr
// leaves it in place.
struct CurlTransfer {
  platform::HttpClient::RequestId id = 0;
  platform::HttpRequest request;
  platform::HttpClient::Done done;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  platform::HttpResponse response;
  std::unique_ptr<DownloadFile> file;
  int64_t received = 0;
  bool finalHeaders = false;  // the headers of the final response (not a redirect) are in
  bool passBody = false;      // a 2xx body: to the file, onData or body
  std::string abortReason;    // why a callback ended the transfer
  bool canceled = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~CurlTransfer() {
    // curl does not copy the header list, so the handle that refers to it goes first.
    if (easy) curl_easy_cleanup(easy);
    if (headerList) curl_slist_free_all(headerList);
  }

  long Status() const {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    return status;
  }

  // Returns false to end the transfer.
  bool OnHeaderLine(std::string_view line) {
    if (line.starts_with("HTTP/")) {  // a new response: informational, redirect or final
      // Without this, the Location of a followed redirect would still be found among the headers
      // of the final response.
      response.headers.clear();
      finalHeaders = false;
      return true;
    }
    // The blank line closes a block of headers. The decisions below wait for it, since they need
    // the complete block.
    if (line != "\r\n" && line != "\n") {
      auto colon = line.find(':');
      if (colon == std::string_view::npos) return true;
      std::string name(line.substr(0, colon));
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return char(std::tolower(c)); });
      response.headers.emplace_back(std::move(name), Trim(line.substr(colon + 1)));
      return true;
    }
    long status = Status();
    std::string location = response.Header("location");
    // A 3xx without a Location, such as 304, has nowhere to lead and is treated as the final
    // response.
    bool redirect = status >= 300 && status < 400 && !location.empty();
    if (redirect) return AcceptRedirect(location);  // curl follows it unless refused here
    if (status < 200) return true;                  // curl carries on to the next response
    finalHeaders = true;
    passBody = IsSuccess(status);
    if (request.onResponse && !request.onResponse(status, response.headers)) {
      abortReason = "refused by the caller";
      return false;
    }
    return true;
  }

  // Every hop must keep to the rule the first URL was held to: https, or plain http to this
  // machine. Checked before curl connects to the target, so nothing is sent to a refused one.
  bool AcceptRedirect(const std::string& location) {
    // The location is resolved against the hop that sent it, which after an earlier redirect is no
    // longer request.url.
    const char* current = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current);
    std::string target = RedirectTarget(current ? current : request.url, location);
    if (IsSecureServiceUrl(target)) return true;
    abortReason = "redirect refused, plain http is allowed only to this machine: " +
                  (target.empty() ? location : target);
    platform::Log::Error("HTTP: " + abortReason);
    return false;
  }

  bool OnBody(std::string_view data) {
    if (!finalHeaders) return true;  // the body of a response curl skips over
    received += int64_t(data.size());
    if (!passBody) {
      // An error body is gathered in memory even when the request names a file or onData. One that
      // grows too long ends the transfer with the same text, such as "HTTP 404", that Finish gives
      // a short one.
      if (response.body.size() + data.size() > kMaxErrorBody) {
        abortReason = "HTTP " + std::to_string(Status());
        return false;
      }
      response.body.append(data);
      return true;
    }
    int64_t limit = request.limits.maxBodyBytes;
    // Checked before the piece is passed on: with a limit of 1000, 900 bytes in and a piece of
    // 200, the count is 1100 and the receiver keeps only its 900. A limit of 0 means none.
    if (limit > 0 && received > limit) {
      abortReason = TooLarge(limit);
      return false;
    }
    if (request.onData) {
      if (request.onData(data)) return true;
      abortReason = "refused by the caller";
      return false;
    }
    if (file) return file->Write(data, abortReason);
    response.body.append(data);
    return true;
  }
};

namespace {

// Returning a count other than the one offered makes curl abort the transfer; the reason is then
// in abortReason.
size_t HeaderCallback(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<CurlTransfer*>(user);
  return transfer->OnHeaderLine({data, size * count}) ? size * count : 0;
}

size_t WriteCallback(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<CurlTransfer*>(user);
  return transfer->OnBody({data, size * count}) ? size * count : 0;
}

// Sets every option of a transfer; returns an error text or "".
std::string Configure(CurlTransfer& t) {
  const auto& request = t.request;
  const auto& limits = request.limits;
  CURL* easy = t.easy;
  for (const auto& header : request.headers) {
    // A line break would let one entry add further header lines to the request.
    if (header.find_first_of("\r\n") != std::string::npos) return "invalid request header";
    t.headerList = curl_slist_append(t.headerList, header.c_str());
  }
  // The first URL keeps to the rule of the redirects, whoever named it (a remote catalogue's
  // video, too).
  if (IsPlainHttpElsewhere(request.url)) {
    platform::Log::Error("HTTP: refused, plain http is allowed only to this machine: " +
                         request.url);
    return "refused, plain http is allowed only to this machine: " + request.url;
  }
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(limits.maxRedirects));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectTimeoutMs));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(limits.totalTimeoutMs));
  if (limits.maxBodyBytes > 0) {
    // Lets curl refuse a declared length over the limit early; OnBody covers bodies that declare
    // none or grow when decoded.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBodyBytes));
  }
  // curl runs on a worker thread here, where signals for its timeouts could disturb the rest of
  // the process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
  // Every encoding curl can decode; the size limit counts the decoded bytes.
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "onestroke-desktop");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
  // Lets Run get from a finished easy handle back to its transfer.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, HeaderCallback);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteCallback);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  if (t.headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);
  if (request.postBody) {
    // The size must be set before the copy: curl then copies that many bytes instead of stopping
    // at the first zero byte.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.postBody->size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.postBody->c_str());
  }
  return {};
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
  InitCurlOnce();
  multi_ = curl_multi_init();
  // The thread uses multi_ at once, so it starts last.
  worker_ = std::thread([this] { Run(); });
}

CurlHttpClient::~CurlHttpClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The worker cancels and finishes what is left before it ends, so the join must come before the
  // multi handle is freed.
  Wake();
  worker_.join();
  curl_multi_cleanup(Multi(multi_));
}

// curl allows this call from any thread. A wake-up that comes before the poll makes the next poll
// return at once, so it is not lost.
void CurlHttpClient::Wake() { curl_multi_wakeup(Multi(multi_)); }

// Failures to start are reported through done, not here, and done may run before this returns.
CurlHttpClient::RequestId CurlHttpClient::Send(platform::HttpRequest request, Done done) {
  auto transfer = std::make_unique<CurlTransfer>();
  transfer->request = std::move(request);
  transfer->done = std::move(done);
  RequestId id;
  {
    std::lock_guard lock(mutex_);
    id = transfer->id = nextId_++;
    starting_.push_back(std::move(transfer));
  }
  Wake();
  return id;
}

// From another thread this blocks until the worker has dealt with the command, so the caller must
// not hold a lock that a callback needs. If this is the fifth command, it waits for commandsDone_
// to reach 5. On the worker itself the wait would never end, as only the worker raises that count.
void CurlHttpClient::Cancel(RequestId id) {
  std::unique_lock lock(mutex_);
  canceling_.push_back(id);
  uint64_t ticket = ++commandsQueued_;
  if (std::this_thread::get_id() == worker_.get_id()) return;  // handled after this callback
  lock.unlock();
  Wake();
  lock.lock();
  processed_.wait(lock, [&] { return commandsDone_ >= ticket; });
}

void CurlHttpClient::Start(std::unique_ptr<CurlTransfer> transfer) {
  transfer->easy = curl_easy_init();
  std::string error = transfer->easy ? Configure(*transfer) : "cannot create a transfer";
  if (error.empty() && !transfer->request.downloadPath.empty()) {
    transfer->file = DownloadFile::Create(transfer->request.downloadPath, error);
  }
  if (error.empty() && curl_multi_add_handle(Multi(multi_), transfer->easy) != CURLM_OK) {
    error = "cannot start the transfer";
  }
  if (!error.empty()) {
    transfer->abortReason = error;
    Finish(std::move(transfer), CURLE_FAILED_INIT);
    return;
  }
  RequestId id = transfer->id;
  running_.emplace(id, std::move(transfer));
}

void CurlHttpClient::Finish(std::unique_ptr<CurlTransfer> transfer, int curlCode) {
  auto& response = transfer->response;
  auto code = CURLcode(curlCode);
  if (transfer->easy) {
    // The handle must leave the multi handle before the transfer's destructor cleans it up.
    curl_multi_remove_handle(Multi(multi_), transfer->easy);
    response.status = transfer->Status();
  }
  // The most specific cause wins: after a callback's refusal, curl itself would only report a
  // write error.
  if (transfer->canceled) {
    response.canceled = true;
    response.error = "canceled";
  } else if (!transfer->abortReason.empty()) {
    response.error = transfer->abortReason;
  } else if (code == CURLE_FILESIZE_EXCEEDED) {
    response.error = TooLarge(transfer->request.limits.maxBodyBytes);
  } else if (code != CURLE_OK) {
    response.error = transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(code);
  } else if (!IsSuccess(response.status)) {
    response.error = "HTTP " + std::to_string(response.status);
  }
  // A failed commit puts its text in response.error, turning the success into a failure before
  // delivery.
  if (transfer->file && response.ok()) transfer->file->Commit(response.error);
  transfer->file.reset();  // removes the temporary file of a failed download
  services::Deliver(response, transfer->done);
}

void CurlHttpClient::Run() {
  for (;;) {
    std::deque<std::unique_ptr<CurlTransfer>> starts;
    std::vector<RequestId> cancels;
    bool stop;
    uint64_t ticket;
    {
      std::lock_guard lock(mutex_);
      starts.swap(starting_);
      cancels.swap(canceling_);
      stop = stopping_;
      // Read under the same lock as the queues, so it covers exactly the commands taken in this
      // round.
      ticket = commandsQueued_;
    }
    // Starts go before cancels, so a request sent and cancelled within one round is already in
    // running_ when its cancel is handled.
    for (auto& transfer : starts) {
      if (stop) {
        transfer->canceled = true;
        Finish(std::move(transfer), CURLE_OK);
      } else {
        Start(std::move(transfer));
      }
    }
    if (stop) {
      // Only the ids are collected here, because the loop below erases from running_. An id listed
      // twice is skipped the second time.
      for (auto& [id, transfer] : running_) cancels.push_back(id);
    }
    for (RequestId id : cancels) {
      auto it = running_.find(id);
      if (it == running_.end()) continue;
      auto transfer = std::move(it->second);
      running_.erase(it);
      transfer->canceled = true;
      Finish(std::move(transfer), CURLE_OK);
    }
    {
      std::lock_guard lock(mutex_);
      commandsDone_ = ticket;
      if (stop && starting_.empty() && canceling_.empty()) {
        // No later round will raise the count, so the largest value releases every waiting Cancel,
        // whatever its ticket.
        commandsDone_ = std::numeric_limits<uint64_t>::max();
        processed_.notify_all();
        return;
      }
    }
    processed_.notify_all();
    if (stop) continue;  // done callbacks started or cancelled more requests

    int active = 0;
    curl_multi_perform(Multi(multi_), &active);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      CurlTransfer* raw = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
      // Copied now, because the message is no longer valid once Finish removes the handle.
      CURLcode result = message->data.result;
      auto it = running_.find(raw->id);
      auto transfer = std::move(it->second);
      running_.erase(it);
      Finish(std::move(transfer), result);
    }
    // Sleeps until there is traffic, a wake-up or the time is up.
    curl_multi_poll(Multi(multi_), nullptr, 0, kIdlePollMs, nullptr);
  }
}

}  // namespace backends::desktop
