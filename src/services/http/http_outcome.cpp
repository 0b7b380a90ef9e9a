/*
 * Judges statuses, words the size error and passes the finished response to its handler.
 */
#include "services/http/http_outcome.h"

#include <exception>

#include "platform/log.h"

namespace services {

bool IsSuccess(long status) { return status >= 200 && status < 300; }

std::string TooLarge(int64_t limit) {
  return "response body larger than " + std::to_string(limit) + " bytes";
}

void Deliver(platform::HttpResponse& response, const platform::HttpClient::Done& done) {
  if (!response.ok()) response.body.clear();
  // A std::exception from the handler stops here and does not unwind into the HTTP client.
  try {
    if (done) done(response);
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("HTTP: a completion handler failed: ") + e.what());
  }
}

}  // namespace services
