#pragma once
// ServiceControl: fetches the remote configuration once per run and applies "adduration" (the
// interstitial interval) and "ad_inhouse" (the promotion catalogue); subscribes the device to the
// game's push topic and hands its registration token to the attribution SDK, once the player has
// made a consent choice (no device token exists before). Results that arrive on SDK threads are
// queued and acted on in the per-frame update on the main thread.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/action_queue.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "platform/push_messaging.h"
#include "platform/remote_config.h"
#include "platform/task.h"

namespace game {

class ServiceControl : public engine::Component {
 public:
  ServiceControl();
  ~ServiceControl() override;

  static engine::Ref<ServiceControl> mInstance;
  // The live controller; found in the world by type when none is known yet.
  static ServiceControl* Instance(engine::World& world);

  std::atomic<platform::DependencyStatus> dependencyStatus{
      platform::DependencyStatus::UnavailableOther};
  std::string topic;
  engine::ActionQueue ExecuteOnMainThread;

  void FetchData();
  virtual void OnMessageReceived(const std::string& sender, const platform::PushMessage& e);
  virtual void OnTokenReceived(const std::string& sender, const std::string& token);

  // Logs how an SDK task ended, labelled with `operation`; true only when it completed.
  template <class T>
  static bool LogTaskCompletion(const platform::Task<T>& task, const std::string& operation) {
    if (task.IsCanceled()) {
      engine::Log::Info(operation + " canceled.");
      return false;
    }
    if (task.IsFaulted()) {
      engine::Log::Error(operation + " encounted an error.");
      LogFailure(task.Exception());
      return false;
    }
    engine::Log::Info(operation + " completed");
    return true;
  }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // What the SDK threads may touch, shared so it outlives the component if a callback is late.
  struct Shared;

  static void LogFailure(const std::exception_ptr& failure);
  void FetchComplete(const platform::Task<void>& fetchTask);
  void WalkKeys();
  static void SetUpMessaging(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  bool messagingAvailable_ = false;  // the SDK's dependencies resolved
  bool messagingStarted_ = false;    // set up, once a consent choice was stored
};

}  // namespace game
