// The browser build's worker of the desktop SDK clients. The page has one thread, so posted work
// runs on the browser's event loop instead (a timeout of the delay, zero for Post), in the order
// posted and never inside the call that posts it, which is what the clients rely on.
#include <emscripten.h>

#include <exception>
#include <set>

#include "backends/desktop/remote_config/worker_thread.h"
#include "engine/core/log.h"

namespace backends::desktop {
namespace {

// Timeouts may fire after their worker is gone; they only run work of workers still alive.
std::set<WorkerThread*>& LiveWorkers() {
  static std::set<WorkerThread*> live;
  return live;
}

// The worker's step, called from a timeout: runs the work that is due. Set by the first worker
// made, since only the worker's own functions may run its work.
em_arg_callback_func step = nullptr;

}  // namespace

WorkerThread::WorkerThread(std::string name) : name_(std::move(name)) {
  LiveWorkers().insert(this);
  step = [](void* worker) {
    auto* self = static_cast<WorkerThread*>(worker);
    if (LiveWorkers().count(self)) self->Run();
  };
}

WorkerThread::~WorkerThread() {
  Stop();
  LiveWorkers().erase(this);
}

void WorkerThread::Post(std::function<void()> work) {
  if (exited_) return;
  due_.push_back(std::move(work));
  emscripten_async_call(step, this, 0);
}

void WorkerThread::PostAfter(std::chrono::milliseconds delay, std::function<void()> work) {
  if (stopping_) return;
  delayed_.emplace(std::chrono::steady_clock::now() + delay, std::move(work));
  emscripten_async_call(step, this, static_cast<int>(delay.count()));
}

void WorkerThread::Stop() {
  if (exited_) return;
  stopping_ = true;
  delayed_.clear();
  Run();
  exited_ = true;
}

void WorkerThread::Run() {
  auto now = std::chrono::steady_clock::now();
  while (!delayed_.empty() && delayed_.begin()->first <= now) {
    due_.push_back(std::move(delayed_.begin()->second));
    delayed_.erase(delayed_.begin());
  }
  while (!due_.empty()) {
    auto work = std::move(due_.front());
    due_.pop_front();
    try {
      work();
    } catch (const std::exception& e) {
      engine::Log::Error(name_ + ": unhandled failure: " + e.what());
    } catch (...) {
      engine::Log::Error(name_ + ": unhandled failure");
    }
  }
}

}  // namespace backends::desktop
