#pragma once
// Remote configuration client: string values by key, from defaults set by the game and from a
// document fetched from the studio's service, plus the SDK core's dependency check.
//
// Asynchronous operations return tasks whose continuations run on a worker thread of the client,
// never on the caller's thread; game code moves their effects to its main-thread queue.
#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "platform/task.h"

namespace platform {

enum class LastFetchStatus { Success, Failure, Pending };
// Why the last fetch failed: the document was invalid, the service asked to wait (HTTP 429), or
// anything else (network, server error, time-out).
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
  using Time = std::chrono::system_clock::time_point;
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;  // Pending until a fetch ends
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Error;  // when Failure
  Time fetchTime{};         // of the last successful fetch
  Time throttledEndTime{};  // no fetch reaches the service before this time
};

enum class ValueSource { Static, Default, Remote };

struct ConfigValue {
  std::string stringValue;
  ValueSource source = ValueSource::Static;  // Static: the key is unknown, the value is ""
};

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;

  // The defaults are in place when the call returns; the task completes afterwards.
  virtual Task<void> SetDefaultsAsync(const std::map<std::string, std::string>& defaults) = 0;
  // Fetches the document unless the last successful fetch is younger than `cacheExpiration`
  // (zero: always). The fetched values wait for ActivateAsync. While a fetch runs, another call
  // returns the same task. Faults carry the failure's text; Info() tells the reason.
  virtual Task<void> FetchAsync(std::chrono::seconds cacheExpiration) = 0;
  // Makes the fetched values the ones that reads return, at once; the task's result tells
  // whether there were fetched values to activate.
  virtual Task<bool> ActivateAsync() = 0;

  // Every key with a value: the active fetched keys in document order, then the remaining
  // default keys in key order.
  virtual std::vector<std::string> Keys() const = 0;
  virtual ConfigValue GetValue(const std::string& key) const = 0;
  virtual ConfigInfo Info() const = 0;
};

// The SDK core's dependency check.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,  // the catch-all; also the value before any check
};

inline const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

class SdkCore {
 public:
  virtual ~SdkCore() = default;
  // Checks that what the SDK clients need is present; Available is the one success value.
  virtual Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
};

// A time as the clients write it in log lines: UTC, "2024-05-01 12:00:00 UTC".
inline std::string TimeText(std::chrono::system_clock::time_point time) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return text;
}

}  // namespace platform
