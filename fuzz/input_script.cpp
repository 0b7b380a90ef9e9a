// Input scripts as `--script` reads them, parsed and then played frame by frame into the input
// state, as the headless game does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/input_script.h"
#include "app/script_player.h"
#include "engine/input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  app::InputScript script;
  std::string error;
  if (!app::InputScript::Parse(text, "fuzz.script", script, error)) return 0;

  app::ScriptPlayer player(std::move(script));
  engine::InputState input;
  std::vector<std::string> screenshots;
  // A bounded number of frames at 60 a second, so far-off steps do not make a run slow.
  for (int frame = 0; frame < 600 && !player.finished(); ++frame) {
    input.BeginFrame();
    player.Advance(frame / 60.0, 1280, input, screenshots);
  }
  return 0;
}
