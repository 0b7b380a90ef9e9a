#pragma once
// The worker of the desktop build: one thread that runs the posted work.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "services/worker/worker.h"

namespace services {

class WorkerThread final : public Worker {
 public:
  explicit WorkerThread(std::string name);
  ~WorkerThread() override;  // Stop()

  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Post(std::function<void()> work) override;
  void PostAfter(std::chrono::milliseconds delay, std::function<void()> work) override;
  void Stop() override;

 private:
  void Run();

  std::mutex mutex_;  // guards the queues and flags of Worker
  std::condition_variable wake_;
  std::thread thread_;
};

// A WorkerThread, as a MakeWorker.
std::shared_ptr<Worker> MakeWorkerThread(std::string name);

}  // namespace services
