/*
 * Reads the canvas's laid-out size from the page, each side rounded to whole CSS pixels: 359.6
 * becomes 360.
 */
#include "backends/web/page_canvas.h"

#include <emscripten.h>

namespace backends::web {
namespace {

EM_JS(int, web_canvas_width, (),
      { return Math.round(Module.canvas.getBoundingClientRect().width); });
EM_JS(int, web_canvas_height, (),
      { return Math.round(Module.canvas.getBoundingClientRect().height); });

}  // namespace

CanvasSize PageCanvasSize() { return {web_canvas_width(), web_canvas_height()}; }

}  // namespace backends::web
