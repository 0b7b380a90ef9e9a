#pragma once
// The wiring of a run: every service and device the world reaches, installed in one place.
// Each part adds its block to one of the install steps below (and undoes it in the destructor
// when it must go before the devices do).
#include <memory>

#include "app/app_context.h"
#include "engine/core/world.h"

namespace app {

class Services {
 public:
  // AtOnce installs everything here; InSteps nothing yet, InstallNext then does, a step at a time.
  enum class Install { AtOnce, InSteps };
  Services(engine::World& world, const AppContext& context, Install install = Install::AtOnce);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // Installs the next step of the wiring, in the order they need each other (assets, texts and
  // drawing; the saved settings and files; audio; the SDKs; what reaches outside the game:
  // videos, pages, sharing); false once the last is in. A program that must give its page back
  // between long pieces of work runs them one at a time.
  bool InstallNext();

 private:
  engine::World& world_;
  const AppContext& context_;
  size_t installed_ = 0;
};

}  // namespace app
