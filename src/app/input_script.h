#pragma once
// Input scripts: timed pointer and touch input for a run of the game (the format is in
// docs/headless.md). One line is one step:
//
//   <seconds> down|move|up <x> <y>          the mouse, the primary pointer
//   <seconds> drag <duration> <x> <y> ...   press at the first point, move through the others at
//                                           an even speed, release at the last after duration
//   <seconds> touch <finger> down|move|up <x> <y>
//   <seconds> touch <finger> drag <duration> <x> <y> ...
//   <seconds> multitouch on|off
//   <seconds> back | scroll <amount> | screenshot <file.png>
//   <seconds> key tab|shift-tab|up|down|left|right|enter|space
//
// Coordinates are output pixels with the origin at the top-left corner, as in the screenshots.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace app {

struct ScriptStep {
  enum class Kind { Down, Move, Up, Drag, Back, Scroll, Screenshot, MultiTouch, Key };
  double time = 0;
  Kind kind = Kind::Move;
  int finger = -1;                                          // -1: the mouse
  std::vector<engine::Vec2> points;                         // one, or the path of a drag
  double duration = 0;                                      // drag
  float amount = 0;                                         // scroll
  bool on = false;                                          // multitouch
  std::string file;                                         // screenshot
  engine::NavigationKey key = engine::NavigationKey::Next;  // key
  int line = 0;
};

struct InputScript {
  std::vector<ScriptStep> steps;  // in time order

  // Parses a script; on a fault returns false with "<source>:<line>: <what is wrong>" in error.
  static bool Parse(std::string_view text, std::string_view source, InputScript& out,
                    std::string& error);
  // Reads and parses a regular file of at most kMaxBytes; anything else is a fault.
  static bool Load(const std::string& file, InputScript& out, std::string& error);
  static constexpr size_t kMaxBytes = 1 << 20;
};

}  // namespace app
