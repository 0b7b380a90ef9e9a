#pragma once
// The wiring of a run: every service and device the world reaches, installed in one place.
// Each part adds its block to Services' constructor (and undoes it in the destructor when it
// must go before the devices do).
#include <memory>

#include "app/app_context.h"
#include "engine/core/world.h"

namespace app {

class Services {
 public:
  Services(engine::World& world, const AppContext& context);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

 private:
  engine::World& world_;
};

}  // namespace app
