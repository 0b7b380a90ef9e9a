/*
 * Answers whether the machine has a usable network by walking the system's interface list, without
 * sending anything. internetReachability obtains and frees the list, while FromInterfaces only
 * reads it.
 */
#include "backends/desktop/reachability/desktop_reachability.h"

#include <net/if.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/log.h"

namespace backends::desktop {

using platform::NetworkReachability;

NetworkReachability DesktopReachability::FromInterfaces(const ifaddrs* interfaces) {
  for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
    bool live = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING);
    bool loopback = i->ifa_flags & IFF_LOOPBACK;
    // getifaddrs may give an entry without an address, so ifa_addr is tested before its family is
    // read.
    bool addressed =
        i->ifa_addr && (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6);
    if (live && !loopback && addressed) return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  // Also the answer for an empty (null) list.
  return NetworkReachability::NotReachable;
}

NetworkReachability DesktopReachability::internetReachability() const {
  ifaddrs* interfaces = nullptr;
  // On failure there is no list to free, so returning early leaks nothing.
  if (getifaddrs(&interfaces) != 0) {
    platform::Log::Error(std::string("Network interfaces could not be listed: ") +
                         std::strerror(errno));
    return NetworkReachability::NotReachable;
  }
  NetworkReachability answer = FromInterfaces(interfaces);
  freeifaddrs(interfaces);
  return answer;
}

}  // namespace backends::desktop
