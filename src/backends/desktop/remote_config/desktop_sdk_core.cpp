/*
 * Checks on a worker thread whether the libcurl loaded at run time can serve the clients, and
 * hands the status back through a task.
 */
#include "backends/desktop/remote_config/desktop_sdk_core.h"

#include <curl/curl.h>

#include <string_view>

#include "platform/log.h"

namespace backends::desktop {

// The version is tested before the features, so an old library that also lacks TLS is reported as
// needing an update. The number holds one byte per component: 0x075500 is 7, 0x55 = 85 and 0.
platform::DependencyStatus CheckNetworkLibrary() {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  if (!info) return platform::DependencyStatus::UnavailableOther;
  // CURLOPT_PROTOCOLS_STR and CURLOPT_REDIR_PROTOCOLS_STR arrived in 7.85.0.
  if (info->version_num < 0x075500) return platform::DependencyStatus::UnavailableUpdaterequired;
  bool http = false, https = false;
  for (const char* const* protocol = info->protocols; protocol && *protocol; ++protocol) {
    http = http || std::string_view(*protocol) == "http";
    https = https || std::string_view(*protocol) == "https";
  }
  if (!(info->features & CURL_VERSION_SSL) || !http || !https) {
    return platform::DependencyStatus::UnavailableMissing;
  }
  return platform::DependencyStatus::Available;
}

DesktopSdkCore::DesktopSdkCore() : worker_(std::make_shared<services::WorkerThread>("SDK core")) {}

platform::Task<platform::DependencyStatus> DesktopSdkCore::CheckAndFixDependenciesAsync() {
  platform::TaskSource<platform::DependencyStatus> done(worker_);
  // The lambda keeps its own copy of `done`, because the function returns the task without waiting
  // for the check.
  worker_->Post([done]() mutable {
    auto status = CheckNetworkLibrary();
    if (status != platform::DependencyStatus::Available) {
      platform::Log::Error(std::string("SDK core: the network library cannot serve the clients: ") +
                           platform::DependencyStatusName(status));
    }
    done.SetResult(status);
  });
  return done.task();
}

}  // namespace backends::desktop
