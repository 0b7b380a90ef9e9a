#pragma once
// Where the SDK clients complete their tasks, run continuations and raise their events: posted
// work runs in order, one piece at a time, never inside the call that posts it. A failure thrown
// by posted work is logged and the worker carries on. WorkerThread (worker_thread.h) runs the work
// on a thread of its own; the browser, which gives the page one thread, on its event loop.
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/task.h"

namespace services {

class Worker : public platform::TaskRunner {
 public:
  // Runs `work` once `delay` has passed (steady clock), unless the worker stops first.
  virtual void PostAfter(std::chrono::milliseconds delay, std::function<void()> work) = 0;
  // Drops the delayed work, runs what is due (also work posted meanwhile, such as the
  // continuations of tasks cancelled during shutdown) and ends the worker. Later posts are
  // dropped. Not from the worker itself.
  virtual void Stop() = 0;

 protected:
  explicit Worker(std::string name) : name_(std::move(name)) {}

  // The steps every worker shares, on the queues below (which the worker guards): moving the
  // delayed work due by `now` to the end of the due queue, and running one piece of work,
  // logging a failure it throws.
  void TakeDueDelayed(std::chrono::steady_clock::time_point now);
  void RunLogged(const std::function<void()>& work) const;

  std::deque<std::function<void()>> due_;
  std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> delayed_;
  bool stopping_ = false;  // delayed work is refused
  bool exited_ = false;    // all work is refused

 private:
  std::string name_;
};

// Makes the worker a client runs on, named for the log lines of its failures. The client owns
// it and stops it when it is destroyed.
using MakeWorker = std::function<std::shared_ptr<Worker>(std::string name)>;

}  // namespace services
