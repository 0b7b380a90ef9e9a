#pragma once
// The HTTP client on libcurl: one worker thread drives every transfer through a curl multi
// handle, so requests never block their callers. Certificate validation stays on, only http and
// https are allowed, a request is sent and a redirect followed only over https or over plain http
// on this machine (the rule of the service URLs), and the limits of each request are enforced while
// receiving.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/http.h"

namespace backends::desktop {

struct CurlTransfer;  // one request in flight

class CurlHttpClient : public platform::HttpClient {
 public:
  CurlHttpClient();
  // Cancels every request still running (their done callbacks run) and stops the worker.
  ~CurlHttpClient() override;

  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  RequestId Send(platform::HttpRequest request, Done done) override;
  void Cancel(RequestId id) override;

 private:
  void Run();
  void Start(std::unique_ptr<CurlTransfer> transfer);
  void Finish(std::unique_ptr<CurlTransfer> transfer, int curlCode);
  void Wake();

  void* multi_ = nullptr;  // CURLM*, kept out of this header

  std::mutex mutex_;
  std::condition_variable processed_;
  std::deque<std::unique_ptr<CurlTransfer>> starting_;
  std::vector<RequestId> canceling_;
  RequestId nextId_ = 1;
  uint64_t commandsQueued_ = 0, commandsDone_ = 0;
  bool stopping_ = false;

  // Worker thread only.
  std::unordered_map<RequestId, std::unique_ptr<CurlTransfer>> running_;

  std::thread worker_;
};

}  // namespace backends::desktop
