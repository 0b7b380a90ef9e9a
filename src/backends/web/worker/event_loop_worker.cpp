#include "backends/web/worker/event_loop_worker.h"

#include <emscripten.h>

#include <algorithm>
#include <map>
#include <set>

#include "backends/web/animation_frames.h"

namespace backends::web {
namespace {

using Clock = std::chrono::steady_clock;

// Timeouts may fire after their worker is gone; they only run work of workers still alive.
std::set<EventLoopWorker*>& LiveWorkers() {
  static std::set<EventLoopWorker*> live;
  return live;
}

// The earliest timeout waiting for each worker's delayed work.
std::map<EventLoopWorker*, Clock::time_point>& Wakes() {
  static std::map<EventLoopWorker*, Clock::time_point> wakes;
  return wakes;
}

// The worker's steps, called from timeouts: run the work that is due, after a Post, or once
// delayed work is due (this one also forgets its wake). Set by the first worker made, since only
// the worker's own functions may run its work.
em_arg_callback_func postStep = nullptr;
em_arg_callback_func wakeStep = nullptr;

// Asks for a wake step at `when` unless one comes by then. The wait is a millisecond longer than
// the steady clock says, and a step that still finds work not yet due asks again.
void WakeAt(EventLoopWorker* worker, Clock::time_point when) {
  auto now = Clock::now();
  auto [it, fresh] = Wakes().try_emplace(worker, when);
  if (!fresh && it->second <= when) return;
  it->second = when;
  auto wait = std::chrono::ceil<std::chrono::milliseconds>(when - now).count() + 1;
  emscripten_async_call(wakeStep, worker, static_cast<int>(std::max<long long>(wait, 0)));
}

}  // namespace

EventLoopWorker::EventLoopWorker(std::string name) : Worker(std::move(name)) {
  LiveWorkers().insert(this);
  postStep = [](void* worker) {
    auto* self = static_cast<EventLoopWorker*>(worker);
    if (LiveWorkers().count(self)) self->Run();
  };
  wakeStep = [](void* worker) {
    auto* self = static_cast<EventLoopWorker*>(worker);
    if (!LiveWorkers().count(self)) return;
    Wakes().erase(self);
    self->Run();
  };
}

EventLoopWorker::~EventLoopWorker() {
  Stop();
  LiveWorkers().erase(this);
  Wakes().erase(this);
}

void EventLoopWorker::Post(std::function<void()> work) {
  if (exited_) return;
  due_.push_back(std::move(work));
  emscripten_async_call(postStep, this, 0);
}

void EventLoopWorker::PostAfter(std::chrono::milliseconds delay, std::function<void()> work) {
  if (stopping_) return;
  auto when = Clock::now() + delay;
  delayed_.emplace(when, std::move(work));
  WakeAt(this, when);
}

void EventLoopWorker::Stop() {
  if (exited_) return;
  stopping_ = true;
  delayed_.clear();
  Run();
  exited_ = true;
}

std::shared_ptr<services::Worker> MakeEventLoopWorker(std::string name) {
  return std::make_shared<EventLoopWorker>(std::move(name));
}

void EventLoopWorker::Run() {
  TakeDueDelayed(Clock::now());
  if (!due_.empty()) WakeUp();  // its results may change what the game shows
  while (!due_.empty()) {
    auto work = std::move(due_.front());
    due_.pop_front();
    RunLogged(work);
  }
  if (!delayed_.empty()) WakeAt(this, delayed_.begin()->first);
}

}  // namespace backends::web
