#include "backends/web/animation_frames.h"

#include <emscripten.h>

#include <utility>

namespace backends::web {
namespace {

std::function<void(double)>& Step() {
  static std::function<void(double)> step;
  return step;
}

EM_JS(void, web_report_first_frame, (), {
  if (Module.onFirstFrame) Module.onFirstFrame();
});

}  // namespace

void RunOnAnimationFrames(std::function<void(double now)> step) {
  Step() = std::move(step);
  // 0 frames per second: on requestAnimationFrame. Simulating an endless loop keeps this call,
  // and the stack under it, from returning.
  emscripten_set_main_loop([] { Step()(emscripten_get_now() / 1000.0); }, 0, 1);
  __builtin_unreachable();
}

void ReportFirstFrame() { web_report_first_frame(); }

}  // namespace backends::web
