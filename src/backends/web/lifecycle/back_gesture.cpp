/*
 * Turns the page's back events into the game's back key and answers the page after the frame.
 * web_back_pressed counts presses, Deliver hands them to the input, LeaveApp may then mark the
 * back as leaving, and Settle reports the decision and clears it.
 */
#include "backends/web/lifecycle/back_gesture.h"

#include <emscripten.h>

#include "platform/log.h"

namespace backends::web {
namespace {

BackGesture* listening = nullptr;

// clang-format off
EM_JS(void, web_back_listen, (), {
  if (Module.onestrokeBack) Module.onestrokeBack.listen(function () { Module._web_back_pressed(); });
});
EM_JS(void, web_back_settled, (int leave), {
  if (Module.onestrokeBack) Module.onestrokeBack.settled(leave !== 0);
});
// clang-format on

}  // namespace

BackGesture::BackGesture() {
  listening = this;
  web_back_listen();
}

BackGesture::~BackGesture() {
  if (listening == this) listening = nullptr;
}

void BackGesture::Deliver(engine::InputState& input) {
  if (pressed_ == 0) return;
  // Several backs between two frames count as one: three presses still make one Back.
  pressed_ = 0;
  delivered_ = true;
  input.Back();
}

void BackGesture::Settle() {
  if (!delivered_) return;
  delivered_ = false;
  web_back_settled(leaving_);
  leaving_ = false;
}

void BackGesture::LeaveApp() {
  platform::Log::Info("Leaving the game: back on the main menu goes back from the page");
  leaving_ = true;
}

}  // namespace backends::web

extern "C" EMSCRIPTEN_KEEPALIVE void web_back_pressed() {
  if (backends::web::listening) backends::web::listening->Pressed();
}
