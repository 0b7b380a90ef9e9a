#pragma once
// Which service URLs the SDK clients accept: https, or plain http only to this machine (a
// local development or test server: "localhost", 127.x.y.z or [::1]). Anything else would let
// the network between the game and the studio read or rewrite configuration, messages and
// uploads. The HTTP client applies the same rule to every redirect. A URL that URL readers could
// read differently (whitespace, control bytes, '\', percent-encoding or non-ASCII letters in the
// host, short IPv4 forms, a scheme without "//") is refused, so that what is checked here is
// where the client connects.
#include <string>

namespace services {

bool IsSecureServiceUrl(const std::string& url);

// Whether the HTTP client could send this URL in clear text to another machine: every URL the
// rule above refuses, but those of another scheme, which the client refuses by itself.
bool IsPlainHttpElsewhere(const std::string& url);

// The absolute URL that a redirect from `from` with this Location value leads to (a relative
// location is resolved against `from`, spaces and non-ASCII bytes percent-encoded); "" when it
// makes no URL or one that readers resolve differently.
std::string RedirectTarget(const std::string& from, const std::string& location);

}  // namespace services
