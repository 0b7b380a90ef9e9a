#pragma once
// The wait an HTTP Retry-After header asks for: delay seconds or an HTTP date.
#include <chrono>
#include <optional>
#include <string_view>

namespace services {

// Nothing when the header is empty or unreadable. A date in the past gives zero; waits are
// capped at one day, so a wrong server clock cannot silence the configuration for longer.
std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value,
                                                    std::chrono::system_clock::time_point now);

}  // namespace services
