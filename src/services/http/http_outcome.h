#pragma once
// What both HTTP clients (curl's on the desktop, the page's fetch in the browser) make of a
// request: how much of an error body is kept, which statuses succeed, the error of a body past
// its limit, and the hand-over of the response to its completion handler.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/http.h"

namespace services {

// Error bodies are kept only for diagnostics; past this size the request ends.
constexpr size_t kMaxErrorBody = 64 << 10;

bool IsSuccess(long status);

std::string TooLarge(int64_t limit);

// Calls `done` with `response`, its body dropped unless it succeeded; a failure thrown by the
// handler is logged.
void Deliver(platform::HttpResponse& response, const platform::HttpClient::Done& done);

}  // namespace services
