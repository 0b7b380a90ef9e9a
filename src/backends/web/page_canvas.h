#pragma once
// The page's canvas, the game's window in the browser.

namespace backends::web {

struct CanvasSize {
  int width = 0;
  int height = 0;
};

// The canvas's size on the page in CSS pixels; zero while the page has not laid it out.
CanvasSize PageCanvasSize();

}  // namespace backends::web
