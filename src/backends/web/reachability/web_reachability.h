#pragma once
// Network reachability in the browser: navigator.onLine, kept up to date by the page's online and
// offline events (each change is logged). A cellular connection, where the browser tells it
// (navigator.connection), counts as the carrier's network.
#include "platform/reachability.h"

namespace backends::web {

class WebReachability : public platform::Reachability {
 public:
  WebReachability();
  platform::NetworkReachability internetReachability() const override;
};

}  // namespace backends::web
