#pragma once
// Network reachability on the desktop: reachable through the local network when any interface
// other than loopback is up and running with an IPv4 or IPv6 address.
#include <ifaddrs.h>

#include "platform/reachability.h"

namespace backends::desktop {

class DesktopReachability : public platform::Reachability {
 public:
  platform::NetworkReachability internetReachability() const override;

  // The answer for a list of interfaces as getifaddrs gives it.
  static platform::NetworkReachability FromInterfaces(const ifaddrs* interfaces);
};

}  // namespace backends::desktop
