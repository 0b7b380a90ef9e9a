#pragma once
// The remote-configuration client: fetches the configuration document over HTTPS from
// the configured URL (cache expiry honoured, HTTP 429 with Retry-After throttling later
// fetches), or, with no URL configured, serves the document bundled with the game, so the game
// runs complete offline. Values are held in memory for the run.
#include <memory>
#include <mutex>
#include <optional>

#include "platform/http.h"
#include "platform/remote_config.h"
#include "services/remote_config/config_document.h"
#include "services/remote_config/remote_settings.h"
#include "services/worker/worker.h"

namespace services {

class HttpRemoteConfig : public platform::RemoteConfig {
 public:
  // `bundledDocument`: the path of the document served when no URL is configured. The client
  // keeps `http` alive for as long as it needs it, and runs on a worker from `makeWorker`.
  HttpRemoteConfig(std::shared_ptr<platform::HttpClient> http, const MakeWorker& makeWorker,
                   RemoteSettings settings, std::string bundledDocument);
  // A fetch still running is cancelled; its task ends cancelled.
  ~HttpRemoteConfig() override;

  platform::Task<void> SetDefaultsAsync(
      const std::map<std::string, std::string>& defaults) override;
  platform::Task<void> FetchAsync(std::chrono::seconds cacheExpiration) override;
  platform::Task<bool> ActivateAsync() override;

  std::vector<std::string> Keys() const override;
  platform::ConfigValue GetValue(const std::string& key) const override;
  platform::ConfigInfo Info() const override;

 private:
  void ServeBundledDocument();
  void OnFetchResponse(const platform::HttpResponse& response);
  void Succeed(ConfigValues values);
  // Records the failure and ends the fetch in flight with it.
  void Fail(platform::FetchFailureReason reason, const std::string& error);

  std::shared_ptr<platform::HttpClient> http_;
  const RemoteSettings settings_;
  const std::string bundledDocument_;
  std::shared_ptr<Worker> worker_;

  mutable std::mutex mutex_;
  std::map<std::string, std::string> defaults_;
  ConfigValues active_;
  std::optional<ConfigValues> fetched_;  // waiting for activation
  platform::ConfigInfo info_;
  std::optional<platform::TaskSource<void>> fetch_;  // the fetch in flight
  std::optional<platform::HttpClient::RequestId> request_;
};

}  // namespace services
