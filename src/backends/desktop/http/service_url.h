#pragma once
// Which configured service URLs the desktop SDK clients accept: https, or plain http only to
// this machine (a local development or test server). Anything else would let the network
// between the game and the studio rewrite configuration and messages.
#include <string>

namespace backends::desktop {

bool IsSecureServiceUrl(const std::string& url);

}  // namespace backends::desktop
