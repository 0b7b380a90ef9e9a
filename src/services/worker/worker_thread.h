#pragma once
// One thread that runs posted work in order: the thread on which the desktop SDK clients complete
// their tasks, run continuations and raise their events. A failure thrown by posted work is logged
// and the thread carries on.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/task.h"

namespace backends::desktop {

class WorkerThread : public platform::TaskRunner {
 public:
  explicit WorkerThread(std::string name);
  ~WorkerThread() override;  // Stop()

  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Post(std::function<void()> work) override;
  // Runs `work` once `delay` has passed (steady clock), unless the thread stops first.
  void PostAfter(std::chrono::milliseconds delay, std::function<void()> work);
  // Drops the delayed work, runs what is due (also work posted meanwhile, such as the
  // continuations of tasks cancelled during shutdown) and ends the thread. Later posts are
  // dropped. Not from the thread itself.
  void Stop();

  bool IsCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  void Run();
  // The steps both builds share (worker_thread_steps.cpp): moving the delayed work due by `now`
  // to the end of the due queue, and running one piece of work, logging a failure it throws.
  void TakeDueDelayed(std::chrono::steady_clock::time_point now);
  void RunLogged(const std::function<void()>& work) const;

  std::string name_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> due_;
  std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> delayed_;
  bool stopping_ = false;  // delayed work is refused
  bool exited_ = false;    // all work is refused
  std::thread thread_;
};

}  // namespace backends::desktop
