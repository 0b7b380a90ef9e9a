#pragma once
// A task-like result of an asynchronous SDK operation: pending, then completed with a value,
// faulted with an exception or cancelled, exactly once. Continuations never run on the thread that
// adds them or completes the task: they are posted to the task's runner (a worker thread of the
// client that made the task), in the order added.
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// Where continuations run. A client's worker thread implements it.
class TaskRunner {
 public:
  virtual ~TaskRunner() = default;
  virtual void Post(std::function<void()> work) = 0;
};

enum class TaskStatus { Pending, Completed, Faulted, Canceled };

class TaskCanceledError : public std::runtime_error {
 public:
  TaskCanceledError() : std::runtime_error("task canceled") {}
};

template <class T>
class TaskSource;

template <class T>
class Task {
 public:
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  using Continuation = std::function<void(const Task&)>;

  TaskStatus Status() const {
    std::lock_guard lock(state_->mutex);
    return state_->status;
  }
  // True once the task has ended in any way, as the SDKs' tasks report it.
  bool IsCompleted() const { return Status() != TaskStatus::Pending; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  bool IsCanceled() const { return Status() == TaskStatus::Canceled; }

  // The value of a completed task. Rethrows the failure of a faulted one, throws
  // TaskCanceledError for a cancelled one and std::logic_error while pending.
  const Value& Result() const {
    std::lock_guard lock(state_->mutex);
    switch (state_->status) {
      case TaskStatus::Completed:
        return state_->value;
      case TaskStatus::Faulted:
        std::rethrow_exception(state_->error);
      case TaskStatus::Canceled:
        throw TaskCanceledError();
      default:
        throw std::logic_error("task still pending");
    }
  }

  // The failure of a faulted task, or null.
  std::exception_ptr Exception() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
  }

  // The text of the failure of a faulted task, or "".
  std::string ErrorText() const {
    auto error = Exception();
    if (!error) return {};
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
      return "unknown failure";
    }
  }

  // Runs `continuation` on the runner once the task has ended (at once, if it has).
  void ContinueWith(Continuation continuation) const {
    std::unique_lock lock(state_->mutex);
    if (state_->status == TaskStatus::Pending) {
      state_->continuations.push_back(std::move(continuation));
      return;
    }
    lock.unlock();
    Dispatch(state_, std::move(continuation));
  }

  // Blocks until the task has ended or the time-out has passed; true if it has ended. For tests
  // and tools: game code continues instead of waiting.
  bool Wait(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->mutex);
    return state_->ended.wait_for(lock, timeout,
                                  [&] { return state_->status != TaskStatus::Pending; });
  }

 private:
  friend class TaskSource<T>;
  struct State {
    std::mutex mutex;
    std::condition_variable ended;
    TaskStatus status = TaskStatus::Pending;
    Value value{};
    std::exception_ptr error;
    std::vector<Continuation> continuations;
    std::weak_ptr<TaskRunner> runner;
  };

  explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

  // A continuation whose runner is gone (the client is shutting down) runs here; its failure
  // has nowhere to go then.
  static void Dispatch(const std::shared_ptr<State>& state, Continuation continuation) {
    auto work = [state, continuation = std::move(continuation)] { continuation(Task(state)); };
    if (auto runner = state->runner.lock()) {
      runner->Post(std::move(work));
      return;
    }
    try {
      work();
    } catch (...) {
    }
  }

  std::shared_ptr<State> state_;
};

// The producing side of a task. Every Set call after the first returns false and does nothing.
template <class T>
class TaskSource {
 public:
  using Value = typename Task<T>::Value;

  explicit TaskSource(std::weak_ptr<TaskRunner> runner)
      : state_(std::make_shared<typename Task<T>::State>()) {
    state_->runner = std::move(runner);
  }

  Task<T> task() const { return Task<T>(state_); }

  bool SetResult(Value value = {}) { return End(TaskStatus::Completed, std::move(value), nullptr); }
  bool SetException(std::exception_ptr error) {
    return End(TaskStatus::Faulted, {}, std::move(error));
  }
  template <class E>
  bool SetError(E error) {
    return SetException(std::make_exception_ptr(std::move(error)));
  }
  bool SetCanceled() { return End(TaskStatus::Canceled, {}, nullptr); }

 private:
  bool End(TaskStatus status, Value value, std::exception_ptr error) {
    std::vector<typename Task<T>::Continuation> continuations;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->status != TaskStatus::Pending) return false;
      state_->status = status;
      state_->value = std::move(value);
      state_->error = std::move(error);
      continuations.swap(state_->continuations);
    }
    state_->ended.notify_all();
    for (auto& continuation : continuations) Task<T>::Dispatch(state_, std::move(continuation));
    return true;
  }

  std::shared_ptr<typename Task<T>::State> state_;
};

}  // namespace platform
