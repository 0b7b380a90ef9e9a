/*
 * Maps the browser's network state to the platform's reachability values. The constructor installs
 * the page's listeners once, however many objects are made, and each query reads the kept flag and
 * the connection type afresh.
 */
#include "backends/web/reachability/web_reachability.h"

#include <emscripten.h>

namespace backends::web {
namespace {

// clang-format off
EM_JS(void, web_watch_network, (), {
  if (Module.onestrokeNetwork) return;
  var network = Module.onestrokeNetwork = { online: navigator.onLine };
  function changed() {
    // An event that leaves the flag unchanged is dropped, so only real changes are logged.
    if (network.online === navigator.onLine) return;
    network.online = navigator.onLine;
    console.log("Network: " + (network.online ? "online" : "offline"));
  }
  addEventListener("online", changed);
  addEventListener("offline", changed);
});

// 0: offline, 1: a carrier's network, 2: any other connection.
EM_JS(int, web_network_kind, (), {
  var network = Module.onestrokeNetwork;
  if (network ? !network.online : !navigator.onLine) return 0;
  var connection = navigator.connection;
  return connection && connection.type === "cellular" ? 1 : 2;
});
// clang-format on

}  // namespace

WebReachability::WebReachability() { web_watch_network(); }

platform::NetworkReachability WebReachability::internetReachability() const {
  switch (web_network_kind()) {
    case 0:
      return platform::NetworkReachability::NotReachable;
    case 1:
      return platform::NetworkReachability::ReachableViaCarrierDataNetwork;
    // A connection of unknown kind lands here too, since the page returns 2 where
    // navigator.connection is missing.
    default:
      return platform::NetworkReachability::ReachableViaLocalAreaNetwork;
  }
}

}  // namespace backends::web
