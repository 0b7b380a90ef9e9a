#pragma once
// The SDK core in the browser: its dependency check asks the page for what the clients use (the
// Fetch API with streamed bodies and aborts, and a secure page for the service worker).
#include <memory>

#include "platform/remote_config.h"
#include "services/worker/worker.h"

namespace backends::web {

class WebSdkCore : public platform::SdkCore {
 public:
  WebSdkCore();
  platform::Task<platform::DependencyStatus> CheckAndFixDependenciesAsync() override;

 private:
  std::shared_ptr<services::Worker> worker_;
};

}  // namespace backends::web
