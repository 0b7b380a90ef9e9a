#include "backends/web/animation_frames.h"

#include <emscripten.h>

#include <memory>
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

// The main loop is paused by the caller; a timer or the first event that may change what the
// game shows resumes it. The listeners capture on the window, so they run before SDL's own
// handlers queue the event the resumed frame then reads.
EM_JS(void, web_wake_after, (double ms), {
  var rest = Module.onestrokeRest;
  if (!rest) {
    rest = Module.onestrokeRest = {resting : false, timer : 0, rests : 0, wakes : {}};
    // Counted by what ended them, for the benchmarks.
    rest.wake = function(event) {
      if (!rest.resting) return;
      var why = event && event.type ? event.type : event || 'timer';
      rest.wakes[why] = (rest.wakes[why] || 0) + 1;
      rest.resting = false;
      clearTimeout(rest.timer);
      Browser.mainLoop.resume();
    };
    [
      'pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'touchstart', 'touchmove',
      'touchend',    'touchcancel', 'mousedown', 'mousemove',     'mouseup',    'wheel',
      'keydown',     'keyup',       'resize',    'focus',         'blur',       'visibilitychange',
      'pageshow',    'online',      'offline',   'popstate'
    ]
        .forEach(function(type) {
          window.addEventListener(type, rest.wake, {capture : true, passive : true});
        });
  }
  rest.resting = true;
  rest.rests++;
  rest.timer = setTimeout(rest.wake, ms);
});

EM_JS(void, web_wake_up, (), {
  if (Module.onestrokeRest) Module.onestrokeRest.wake('work');
});

}  // namespace

void RunOnAnimationFrames(std::function<void(double now)> step) {
  Step() = std::move(step);
  // 0 frames per second: on requestAnimationFrame. Simulating an endless loop keeps this call,
  // and the stack under it, from returning.
  emscripten_set_main_loop([] { Step()(emscripten_get_now() / 1000.0); }, 0, 1);
  __builtin_unreachable();
}

void StopAnimationFrames() { emscripten_cancel_main_loop(); }

void RestFor(double seconds) {
  emscripten_pause_main_loop();
  web_wake_after(seconds * 1000);
}

void WakeUp() { web_wake_up(); }

void PostTask(std::function<void()> work) {
  emscripten_async_call(
      [](void* posted) {
        std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(posted));
        (*task)();
        WakeUp();
      },
      new std::function<void()>(std::move(work)), 0);
}

void ReportFirstFrame() { web_report_first_frame(); }

}  // namespace backends::web
