#pragma once
// Which service URLs the SDK clients accept: https, or plain http only to this machine (a
// local development or test server). Anything else would let the network between the game and
// the studio read or rewrite configuration, messages and uploads. The HTTP client applies the
// same rule to every redirect.
#include <string>

namespace services {

bool IsSecureServiceUrl(const std::string& url);

// Whether the HTTP client would send this URL in clear text to another machine (it refuses that
// for every request, and leaves other schemes to curl's own refusal).
bool IsPlainHttpElsewhere(const std::string& url);

// The absolute URL that a redirect from `from` with this Location value leads to (a relative
// location is resolved against `from`); "" when it makes no URL.
std::string RedirectTarget(const std::string& from, const std::string& location);

}  // namespace services
