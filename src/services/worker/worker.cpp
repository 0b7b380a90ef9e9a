// The steps of the worker thread that the desktop build (worker_thread.cpp) and the browser build
// (backends/web/worker_thread.cpp) share.
#include <exception>

#include "backends/desktop/worker_thread.h"
#include "platform/log.h"

namespace backends::desktop {

void WorkerThread::TakeDueDelayed(std::chrono::steady_clock::time_point now) {
  while (!delayed_.empty() && delayed_.begin()->first <= now) {
    due_.push_back(std::move(delayed_.begin()->second));
    delayed_.erase(delayed_.begin());
  }
}

void WorkerThread::RunLogged(const std::function<void()>& work) const {
  try {
    work();
  } catch (const std::exception& e) {
    platform::Log::Error(name_ + ": unhandled failure: " + e.what());
  } catch (...) {
    platform::Log::Error(name_ + ": unhandled failure");
  }
}

}  // namespace backends::desktop
