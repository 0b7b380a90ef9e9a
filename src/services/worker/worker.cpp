/*
 * Moves delayed work whose time has come to the end of the due queue, earliest first, and runs one
 * piece of work so that nothing it throws reaches the caller.
 */
#include "services/worker/worker.h"

#include <exception>

#include "platform/log.h"

namespace services {

void Worker::TakeDueDelayed(std::chrono::steady_clock::time_point now) {
  // Work with equal times keeps its posting order, as a multimap inserts equal keys last.
  while (!delayed_.empty() && delayed_.begin()->first <= now) {
    due_.push_back(std::move(delayed_.begin()->second));
    delayed_.erase(delayed_.begin());
  }
}

void Worker::RunLogged(const std::function<void()>& work) const {
  try {
    work();
  } catch (const std::exception& e) {
    platform::Log::Error(name_ + ": unhandled failure: " + e.what());
  } catch (...) {
    platform::Log::Error(name_ + ": unhandled failure");
  }
}

}  // namespace services
