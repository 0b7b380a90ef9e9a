/*
 * Carries the browser tab's visibility into the engine's paused state. The constructor makes the
 * object the current one and installs the page listener once; each event then goes through the
 * exported function to OnChange.
 */
#include "backends/web/lifecycle/page_visibility.h"

#include <emscripten.h>

#include "engine/core/app_events.h"
#include "platform/log.h"

namespace backends::web {
namespace {

// Not owned. While it is null, events from the page are dropped.
PageVisibility* watching = nullptr;

// clang-format off
EM_JS(void, web_watch_visibility, (), {
  if (Module.onestrokeVisibility) return;
  Module.onestrokeVisibility = function () {
    Module._web_page_visibility_changed(document.visibilityState === "hidden" ? 1 : 0);
  };
  document.addEventListener("visibilitychange", Module.onestrokeVisibility);
});
// clang-format on

}  // namespace

PageVisibility::PageVisibility(engine::World& world) : world_(world) {
  watching = this;
  web_watch_visibility();
}

PageVisibility::~PageVisibility() {
  // A newer instance may have taken over the pointer, which must then stay.
  if (watching == this) watching = nullptr;
}

void PageVisibility::OnChange(bool hidden) {
  auto& app = world_.Service<engine::AppEvents>();
  if (app.paused() == hidden) return;
  platform::Log::Info(hidden ? "Page hidden: the game pauses" : "Page visible: the game goes on");
  app.SetPaused(hidden);
}

}  // namespace backends::web

extern "C" EMSCRIPTEN_KEEPALIVE void web_page_visibility_changed(int hidden) {
  if (backends::web::watching) backends::web::watching->OnChange(hidden != 0);
}
