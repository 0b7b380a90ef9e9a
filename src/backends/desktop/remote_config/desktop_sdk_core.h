#pragma once
// The SDK core on the desktop: its dependency check asks the network library whether it can
// serve the clients (TLS, http and https, the protocol restrictions they rely on).
#include <memory>

#include "platform/remote_config.h"
#include "services/worker/worker_thread.h"

namespace backends::desktop {

class DesktopSdkCore : public platform::SdkCore {
 public:
  DesktopSdkCore();
  platform::Task<platform::DependencyStatus> CheckAndFixDependenciesAsync() override;

 private:
  std::shared_ptr<services::WorkerThread> worker_;
};

// The check itself, on the network library found at run time.
platform::DependencyStatus CheckNetworkLibrary();

}  // namespace backends::desktop
