#pragma once
// A cpp-httplib server on 127.0.0.1 at a free port, for one test. Add handlers to `server`,
// then Start(). Handlers that hold a response open call Held() to learn when to let go.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace test {

class LoopbackServer {
 public:
  LoopbackServer() {
    server.set_keep_alive_max_count(1);  // one request a connection: no thread idles on one
    port_ = server.bind_to_any_port("127.0.0.1");
  }
  ~LoopbackServer() { Stop(); }

  // Returns once the server accepts, so that Stop() can always end it.
  void Start() {
    thread_ = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Lets held responses go and closes the server; later connections are refused.
  void Stop() {
    released_ = true;
    server.stop();
    if (thread_.joinable()) thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int port() const { return port_; }

  // For handlers that keep a connection open: waits a moment, true while the test still runs.
  bool Held() {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !released_;
  }

  httplib::Server server;

 private:
  int port_ = 0;
  std::atomic<bool> released_{false};
  std::thread thread_;
};

// A loopback server whose "/config.json" answers with the reply a test last set (200 with an
// empty body at first) and counts the requests. Add other handlers, then Start().
class ConfigServer : public LoopbackServer {
 public:
  ConfigServer() {
    server.Get("/config.json", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      std::lock_guard lock(mutex_);
      res.status = status_;
      if (!retryAfter_.empty()) res.set_header("Retry-After", retryAfter_);
      res.set_content(body_, "application/json");
    });
  }
  ~ConfigServer() { Stop(); }  // before the reply the handler reads goes

  void Serve(int code, std::string text, std::string retryAfter = "") {
    std::lock_guard lock(mutex_);
    status_ = code;
    body_ = std::move(text);
    retryAfter_ = std::move(retryAfter);
  }
  std::string ConfigUrl() const { return Url("/config.json"); }
  int hits() const { return hits_; }

 private:
  std::mutex mutex_;
  int status_ = 200;
  std::string body_, retryAfter_;
  std::atomic<int> hits_{0};
};

}  // namespace test
