#pragma once
// The worker of the browser build. The page has one thread, so posted work runs on the browser's
// event loop (a timeout of the delay, zero for Post), in the order posted and never inside the
// call that posts it, which is what the clients rely on.
#include "services/worker/worker.h"

namespace backends::web {

class EventLoopWorker final : public services::Worker {
 public:
  explicit EventLoopWorker(std::string name);
  ~EventLoopWorker() override;  // Stop()

  EventLoopWorker(const EventLoopWorker&) = delete;
  EventLoopWorker& operator=(const EventLoopWorker&) = delete;

  void Post(std::function<void()> work) override;
  void PostAfter(std::chrono::milliseconds delay, std::function<void()> work) override;
  void Stop() override;

 private:
  void Run();
};

// An EventLoopWorker, as a services::MakeWorker.
std::shared_ptr<services::Worker> MakeEventLoopWorker(std::string name);

}  // namespace backends::web
