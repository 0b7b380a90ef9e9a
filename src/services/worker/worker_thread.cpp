/*
 * Runs posted work on one thread, which sleeps on a condition variable until work is due or a stop
 * is asked. Posting and the loop share the queues and flags under one mutex, which is released
 * while a piece runs, so that work may itself post. A stop refuses new delayed work, lets the due
 * queue empty and joins the thread.
 */
#include "services/worker/worker_thread.h"

namespace services {

WorkerThread::WorkerThread(std::string name) : Worker(std::move(name)) {
  // Started in the body, once the mutex and the condition variable that Run() uses exist.
  thread_ = std::thread([this] { Run(); });
}

WorkerThread::~WorkerThread() { Stop(); }

// Notifying under the lock: once the lock is released the thread may end and be destroyed.
void WorkerThread::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  if (exited_) return;
  due_.push_back(std::move(work));
  wake_.notify_one();
}

void WorkerThread::PostAfter(std::chrono::milliseconds delay, std::function<void()> work) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  delayed_.emplace(std::chrono::steady_clock::now() + delay, std::move(work));
  wake_.notify_one();
}

void WorkerThread::Stop() {
  // Lives outside the lock's scope, so the dropped functions and their captures are destroyed with
  // the mutex free.
  decltype(delayed_) dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(delayed_);
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

std::shared_ptr<Worker> MakeWorkerThread(std::string name) {
  return std::make_shared<WorkerThread>(std::move(name));
}

void WorkerThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    TakeDueDelayed(std::chrono::steady_clock::now());
    if (!due_.empty()) {
      auto work = std::move(due_.front());
      due_.pop_front();
      lock.unlock();
      RunLogged(work);
      lock.lock();
      continue;
    }
    // Reached only with the due queue empty, so work posted by the last pieces still runs.
    if (stopping_) {
      exited_ = true;
      return;
    }
    if (delayed_.empty()) {
      wake_.wait(lock);
    } else {
      auto next = delayed_.begin()->first;  // a copy: Stop() may clear the map meanwhile
      wake_.wait_until(lock, next);
    }
  }
}

}  // namespace services
