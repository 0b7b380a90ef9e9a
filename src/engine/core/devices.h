#pragma once
// The platform devices and SDK clients of a world (paths, files, HTTP, ads, analytics, ...), by
// interface type. The app installs the implementations; game code asks for the interface:
//
//   world.Service<engine::Devices>().Set<platform::Files>(files);
//   platform::Files* files = world.Service<engine::Devices>().Get<platform::Files>();
#include <map>
#include <memory>
#include <typeindex>

#include "engine/core/world.h"

namespace engine {

class Devices : public WorldService {
 public:
  explicit Devices(World&) {}

  template <class Interface>
  void Set(std::shared_ptr<Interface> device) {
    devices_[std::type_index(typeid(Interface))] = std::move(device);
  }
  // nullptr when none is installed.
  template <class Interface>
  Interface* Get() const {
    auto it = devices_.find(std::type_index(typeid(Interface)));
    return it == devices_.end() ? nullptr : static_cast<Interface*>(it->second.get());
  }
  template <class Interface>
  std::shared_ptr<Interface> Share() const {
    auto it = devices_.find(std::type_index(typeid(Interface)));
    return it == devices_.end() ? nullptr : std::static_pointer_cast<Interface>(it->second);
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> devices_;
};

}  // namespace engine
