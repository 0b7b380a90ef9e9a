/*
 * Answers the SDK dependency check by probing the browser for the features that streamed requests
 * need, as work posted to an event loop worker, so the caller holds the task before its result is
 * set.
 */
#include "backends/web/http/web_sdk_core.h"

#include <emscripten.h>

#include "backends/web/worker/event_loop_worker.h"
#include "platform/log.h"

namespace backends::web {
namespace {

// clang-format off
EM_JS(int, web_has_fetch, (), {
  return typeof fetch === "function" && typeof AbortController === "function" &&
         typeof ReadableStream === "function" && typeof Response === "function" &&
         "body" in Response.prototype ? 1 : 0;
});
// clang-format on

}  // namespace

WebSdkCore::WebSdkCore() : worker_(MakeEventLoopWorker("SDK core")) {}

platform::Task<platform::DependencyStatus> WebSdkCore::CheckAndFixDependenciesAsync() {
  platform::TaskSource<platform::DependencyStatus> done(worker_);
  // The work holds its own copy of done, as this function has returned by the time it runs.
  worker_->Post([done]() mutable {
    auto status = web_has_fetch() ? platform::DependencyStatus::Available
                                  : platform::DependencyStatus::UnavailableMissing;
    if (status != platform::DependencyStatus::Available)
      platform::Log::Error("SDK core: this browser has no streaming Fetch API: UnavailableMissing");
    done.SetResult(status);
  });
  return done.task();
}

}  // namespace backends::web
