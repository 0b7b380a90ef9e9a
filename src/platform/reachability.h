#pragma once
// Whether the device has a network connection that could reach the internet. It says nothing
// about a particular server being reachable; a request can still fail.
namespace platform {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,  // a mobile data connection
  ReachableViaLocalAreaNetwork,    // Wi-Fi or a cable
};

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual NetworkReachability internetReachability() const = 0;
};

}  // namespace platform
