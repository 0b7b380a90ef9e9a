#pragma once
// The browser's own devices, installed for a run of the browser build: outside pages in a new
// tab, reachability from the page's online state, the Web Share sheet, promotion videos on the
// page's video element, pausing with the tab's visibility, and the browser's back as the back key.
#include "engine/core/world.h"

namespace backends::web {

void InstallWebDevices(engine::World& world);

}  // namespace backends::web
