/*
 * Fetches remote settings and sets up push messaging for one live component, moving work from SDK
 * threads to the main thread. Start launches two independent chains: a configuration fetch that
 * ends in WalkKeys, and a dependency check that ends in a flag which Update reads before it sets
 * messaging up. Messaging and dependency callbacks reach the component through Shared, whose mutex
 * guards the back pointer and the action queue. Queued actions run when Update drains the queue.
 * OnDestroy unhooks the handlers first and then cuts that link, so a late callback finds no owner
 * to call.
 */
#include "game/remote/service_control.h"

#include <chrono>
#include <stdexcept>

#include "engine/core/devices.h"
#include "engine/core/main_thread.h"
#include "engine/core/world.h"
#include "engine/text/bounded_text.h"
#include "game/consent/consent.h"
#include "game/crosspromo/ads_infor.h"
#include "game/crosspromo/tq_crossinstall.h"
#include "game/persistence/global_variable.h"
#include "platform/attribution.h"

namespace game {
namespace {

// The longest sane interval between two interstitials: a day.
constexpr int32_t kMaxAdIntervalSeconds = 24 * 60 * 60;

// Remote texts (configuration keys and values, pushed messages) as the log shows them: cut, so
// that a huge one cannot flood it.
std::string Shown(const std::string& text) { return engine::BoundedText(text, 300); }

}  // namespace

// The mutex covers queue, owner and the two handler ids. push and attribution are filled by Start
// before it registers the first callback, and topic by the constructor, so later reads of these
// three take no lock.
struct ServiceControl::Shared {
  std::mutex mutex;
  engine::ActionQueue* queue = nullptr;  // the component's queue; cleared when it is destroyed
  std::shared_ptr<platform::PushMessaging> push;
  std::shared_ptr<platform::Attribution> attribution;
  std::string topic;
  std::optional<platform::PushMessaging::HandlerId> messageHandler, tokenHandler;
  ServiceControl* owner = nullptr;

  // Queues an action for the main thread, unless the component is gone.
  void Enqueue(engine::Callback action) {
    // Enqueuing under the lock keeps the destructor from clearing and freeing the queue between
    // the test and the call. The mutex is not recursive, so a caller that already holds it would
    // deadlock here.
    std::lock_guard lock(mutex);
    if (queue) queue->Enqueue(std::move(action));
  }
  void HandToAttribution(const std::string& token) {
    Enqueue([attribution = attribution, token] {
      if (attribution) attribution->SetPushToken(token);
    });
  }
};

engine::Ref<ServiceControl> ServiceControl::mInstance;

ServiceControl::ServiceControl() : topic(GAME_PACKAGE_ID), shared_(std::make_shared<Shared>()) {
  shared_->queue = &ExecuteOnMainThread;
  shared_->owner = this;
  shared_->topic = topic;
}

ServiceControl::~ServiceControl() {
  // Taking the lock waits for a handler that is running with owner in hand. The pointers are
  // cleared before the members, the queue among them, are torn down.
  std::lock_guard lock(shared_->mutex);
  shared_->queue = nullptr;
  shared_->owner = nullptr;
}

ServiceControl* ServiceControl::Instance(engine::World& world) {
  if (!mInstance) mInstance = world.FindObjectOfType<ServiceControl>();
  return mInstance.get();
}

void ServiceControl::Start() {
  // Instance() may already have found this very component, so a set mInstance marks a duplicate
  // only when it differs from this. The duplicate leaves before it registers or fetches anything.
  if (mInstance && mInstance.get() != this) {
    world().Destroy(&gameObject());
    return;
  }
  mInstance = this;
  auto& devices = world().Service<engine::Devices>();
  shared_->push = devices.Share<platform::PushMessaging>();
  shared_->attribution = devices.Share<platform::Attribution>();
  FetchData();
  if (auto* core = devices.Get<platform::SdkCore>()) {
    core->CheckAndFixDependenciesAsync().ContinueWith(
        [shared = shared_](const platform::Task<platform::DependencyStatus>& task) {
          // Result() is read only for a task that ended well; a failed or canceled check counts as
          // UnavailableOther.
          auto status = task.IsCompleted() && !task.IsFaulted() && !task.IsCanceled()
                            ? task.Result()
                            : platform::DependencyStatus::UnavailableOther;
          {
            std::lock_guard lock(shared->mutex);
            if (shared->owner) shared->owner->dependencyStatus = status;
          }
          if (status == platform::DependencyStatus::Available)
            shared->Enqueue([shared] {
              // messagingAvailable_ is a plain bool, so it is set from the queue on the main
              // thread, where Update reads it; dependencyStatus is atomic and is stored directly
              // on the callback's thread.
              if (shared->owner) shared->owner->messagingAvailable_ = true;
            });
          else
            engine::Log::Error(std::string("Could not resolve all SDK dependencies: ") +
                               platform::DependencyStatusName(status));
        });
  } else {
    engine::Log::Error("Could not resolve all SDK dependencies: UnavailableOther");
  }
  if (!transform().parent()) world().KeepAcrossScenes(&gameObject());
}

// Runs once, from Update. Handlers are registered before the subscription and the token request,
// so that a message or token these bring finds its handler in place.
void ServiceControl::SetUpMessaging(const std::shared_ptr<Shared>& shared) {
  auto push = shared->push;
  if (!push) {
    engine::Log::Error("Messaging is not available on this device");
    return;
  }
  if (!push->Configured()) {
    engine::Log::Info("Push messaging: no server configured");
    return;
  }
  push->SetTokenRegistrationOnInitEnabled(false);
  // Shared owns push, so handlers holding a strong pointer would form a cycle and keep both alive.
  // The weak one is locked for each call.
  std::weak_ptr<Shared> weak = shared;
  auto message = push->AddMessageReceived([weak](const platform::PushMessage& m) {
    if (auto s = weak.lock()) {
      // Held for the whole handler, so the component cannot be destroyed under it. Code called
      // from here must not use Shared::Enqueue, which would lock the mutex again.
      std::lock_guard lock(s->mutex);
      if (s->owner) s->owner->OnMessageReceived(m.from, m);
    }
  });
  auto token = push->AddTokenReceived([weak](const std::string& t) {
    if (auto s = weak.lock()) {
      std::lock_guard lock(s->mutex);
      if (s->owner) s->owner->OnTokenReceived("", t);
    }
  });
  {
    std::lock_guard lock(shared->mutex);
    shared->messageHandler = message;
    shared->tokenHandler = token;
  }
  push->SubscribeAsync(shared->topic).ContinueWith([](const platform::Task<void>& task) {
    LogTaskCompletion(task, "SubscribeAsync");
  });
  engine::Log::Info("Messaging initialized");
  push->RequestPermissionAsync().ContinueWith(
      [](const platform::Task<void>& task) { LogTaskCompletion(task, "RequestPermissionAsync"); });
  push->GetTokenAsync().ContinueWith([weak](const platform::Task<std::string>& task) {
    const std::string& token = task.Result();  // a failed request throws into the task runner's log
    engine::Log::Info("GET TOKEN ASYNC ");
    if (auto s = weak.lock()) s->HandToAttribution(token);
  });
}

void ServiceControl::OnMessageReceived(const std::string& sender, const platform::PushMessage& e) {
  engine::Log::Info("Received a new message");
  if (e.notification) {
    engine::Log::Info("title: " + Shown(e.notification->title));
    engine::Log::Info("body: " + Shown(e.notification->body));
  }
  if (!sender.empty()) engine::Log::Info("from: " + Shown(sender));
  if (!e.link.empty()) engine::Log::Info("link: " + Shown(e.link));
  if (!e.data.empty()) {
    engine::Log::Info("data:");
    for (const auto& [key, value] : e.data)
      engine::Log::Info("  " + Shown(key) + ": " + Shown(value));
  }
}

void ServiceControl::OnTokenReceived(const std::string&, const std::string& token) {
  engine::Log::Info("Received Registration Token: ");
  // Called with the shared lock held: queue directly.
  ExecuteOnMainThread.Enqueue([attribution = shared_->attribution, token] {
    if (attribution) attribution->SetPushToken(token);
  });
}

void ServiceControl::LogFailure(const std::exception_ptr& failure) {
  if (!failure) return;
  // An exception_ptr can only be inspected by rethrowing it. The catch for messaging errors stands
  // first because it alone can log an error code name.
  try {
    std::rethrow_exception(failure);
  } catch (const platform::MessagingException& e) {
    engine::Log::Error(std::string("Error.") + platform::MessagingErrorName(e.code()) + ": " +
                       e.what());
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  } catch (...) {
    engine::Log::Error("unknown failure");
  }
}

void ServiceControl::FetchData() {
  auto* config = world().Service<engine::Devices>().Get<platform::RemoteConfig>();
  if (!config) {
    engine::Log::Error("Remote configuration is not available on this device");
    return;
  }
  std::map<std::string, std::string> defaults{{"adduration", ""}, {"ad_inhouse", ""}};
  engine::Log::Info("Fetching data...");
  auto& mainThread = world().Service<engine::MainThread>();
  // Two steps in sequence: the defaults are set, then the fetch starts, whatever the first task's
  // outcome. Each step checks self again, as the component may have gone in the meantime.
  mainThread.ContinueOnMainThread(
      config->SetDefaultsAsync(defaults),
      [self = engine::Ref<ServiceControl>(this), config, &mainThread](const platform::Task<void>&) {
        if (!self) return;
        mainThread.ContinueOnMainThread(config->FetchAsync(std::chrono::seconds(0)),
                                        [self](const platform::Task<void>& fetch) {
                                          if (self) self->FetchComplete(fetch);
                                        });
      });
}

void ServiceControl::FetchComplete(const platform::Task<void>& fetchTask) {
  // The task's outcome feeds only this log line. What happens next is decided by lastFetchStatus
  // below. IsCompleted is tested last because a canceled or faulted task may report it too.
  if (fetchTask.IsCanceled())
    engine::Log::Info("Fetch canceled.");
  else if (fetchTask.IsFaulted())
    engine::Log::Info("Fetch encountered an error.");
  else if (fetchTask.IsCompleted())
    engine::Log::Info("Fetch completed successfully!");

  auto* config = world().Service<engine::Devices>().Get<platform::RemoteConfig>();
  platform::ConfigInfo info = config->Info();
  switch (info.lastFetchStatus) {
    case platform::LastFetchStatus::Success:
      ExecuteOnMainThread.Enqueue([self = engine::Ref<ServiceControl>(this)] {
        if (self) self->WalkKeys();
      });
      break;
    case platform::LastFetchStatus::Pending:
      engine::Log::Info("Latest Fetch call still pending.");
      break;
    case platform::LastFetchStatus::Failure:
      switch (info.lastFetchFailureReason) {
        case platform::FetchFailureReason::Throttled:
          engine::Log::Info("Fetch throttled until " + platform::TimeText(info.throttledEndTime));
          break;
        case platform::FetchFailureReason::Error:
          engine::Log::Info("Fetch failed for unknown reason");
          break;
        case platform::FetchFailureReason::Invalid:
          break;
      }
      break;
  }
}

void ServiceControl::WalkKeys() {
  auto* config = world().Service<engine::Devices>().Get<platform::RemoteConfig>();
  config->ActivateAsync();  // not waited for
  for (const std::string& key : config->Keys()) {
    engine::Log::Info("key: " + Shown(key));
    if (key == "adduration") {
      std::string text = config->GetValue(key).stringValue;
      std::optional<int32_t> seconds = ParseWholeNumber(text);
      // A value that is not a whole number ends the walk here, as an error of this action.
      if (!seconds)
        throw std::invalid_argument("\"adduration\" is not a whole number: \"" + Shown(text) +
                                    "\"");
      // A negative interval would switch the pacing off, a huge one the interstitials.
      if (*seconds < 0 || *seconds > kMaxAdIntervalSeconds) {
        engine::Log::Error("\"adduration\" " + std::to_string(*seconds) + " is outside 0 to " +
                           std::to_string(kMaxAdIntervalSeconds) + " s; the interval stays " +
                           std::to_string(static_cast<int>(GlobalVariable::timerad)) + " s");
        continue;
      }
      GlobalVariable::timerad = static_cast<float>(*seconds);
    } else if (key == "ad_inhouse") {
      std::string text = config->GetValue(key).stringValue;
      if (!text.empty())
        if (auto* cross = TQcrossinstall::instance.get()) cross->InitCrossAds(text);
    }
  }
}

void ServiceControl::Update() {
  // Draining first lets a messagingAvailable_ set by a queued action take effect in the same
  // frame.
  ExecuteOnMainThread.Drain();
  // The device token is an identifier: it is made and sent only once the player has chosen.
  if (messagingAvailable_ && !messagingStarted_ && Consent::Chosen()) {
    // Set before the call, so there is a single attempt even if SetUpMessaging returns early for
    // lack of a server.
    messagingStarted_ = true;
    SetUpMessaging(shared_);
  }
}

void ServiceControl::OnDestroy() {
  std::optional<platform::PushMessaging::HandlerId> message, token;
  {
    std::lock_guard lock(shared_->mutex);
    message = shared_->messageHandler;
    token = shared_->tokenHandler;
    shared_->messageHandler.reset();
    shared_->tokenHandler.reset();
  }
  // Removing waits for a running handler, which takes the shared lock: call it unlocked.
  if (shared_->push) {
    if (message) shared_->push->RemoveMessageReceived(*message);
    if (token) shared_->push->RemoveTokenReceived(*token);
  }
  {
    // Done after the handlers are removed. Callbacks still pending, such as the dependency check,
    // then find null.
    std::lock_guard lock(shared_->mutex);
    shared_->queue = nullptr;
    shared_->owner = nullptr;
  }
  // A duplicate destroyed by Start must not clear the reference to the live component.
  if (mInstance == this) mInstance = nullptr;
}

}  // namespace game
