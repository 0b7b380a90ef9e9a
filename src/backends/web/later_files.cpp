#include "backends/web/later_files.h"

#include <emscripten.h>

#include <utility>

#include "backends/web/animation_frames.h"

namespace backends::web {
namespace {

std::function<void()>& Arrived() {
  static std::function<void()> arrived;
  return arrived;
}

}  // namespace

void OnLaterFilesArrived(std::function<void()> arrived) { Arrived() = std::move(arrived); }

}  // namespace backends::web

extern "C" {

// Called by the page (web/index.html) when the later package is in the file system.
EMSCRIPTEN_KEEPALIVE void web_later_files_arrived() {
  if (backends::web::Arrived()) backends::web::Arrived()();
  backends::web::WakeUp();
}
}
