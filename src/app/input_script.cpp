/*
 * Turns script text into a list of steps in time order. Load reads a bounded file into memory and
 * passes it to Parse, which cuts it into lines, splits each with Tokens and lets ParseStep fill
 * one ScriptStep. A fault travels up as text: ParseStep says what is wrong, and Parse puts the
 * source and line number in front.
 */
#include "app/input_script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace app {
namespace {

using Kind = ScriptStep::Kind;

// The views point into the script text and are valid only as long as it is. A # starts a comment
// only at the beginning of a word: "1 back #x" gives two tokens, while "shot#1.png" stays whole.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size() || line[i] == '#') break;
    size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    out.push_back(line.substr(start, i - start));
  }
  return out;
}

// The whole text must be used up, so "1.5s" fails, although `out` may already hold 1.5. from_chars
// also reads "inf" and "nan", which isfinite then refuses.
bool Number(std::string_view text, double& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// Parses one non-empty line's tokens into a step; returns the fault or "".
std::string ParseStep(const std::vector<std::string_view>& t, ScriptStep& step) {
  auto quoted = [](std::string_view s) {
    // Parentheses are needed here: braces would make a string of two characters, byte 1 and the
    // quote.
    std::string q(1, '\'');
    q.append(s).push_back('\'');
    return q;
  };
  if (!Number(t[0], step.time) || step.time < 0)
    return "expected a time in seconds, got " + quoted(t[0]);
  if (t.size() < 2) return "a time needs a command after it";
  // `i` is the next unread token. In "0.5 touch 2 down 10 20" the touch block moves it from 2 to 4
  // and replaces the command by "down", so the branches below serve mouse and finger alike.
  size_t i = 1;
  std::string_view command = t[i++];
  if (command == "touch") {
    double finger = 0;
    // Comparing with floor refuses 2.5 but lets 2.0 through as finger 2.
    if (i >= t.size() || !Number(t[i], finger) || finger != std::floor(finger) || finger < 0 ||
        finger > 9)
      return "touch needs a finger number 0 to 9, got " + quoted(i < t.size() ? t[i] : "");
    step.finger = static_cast<int>(finger);
    ++i;
    if (i >= t.size()) return "touch needs down, move, up or drag";
    command = t[i++];
    if (command != "down" && command != "move" && command != "up" && command != "drag")
      return "touch needs down, move, up or drag, got " + quoted(command);
  }
  // `from` must not be past the end of `t`, as the count is unsigned and would wrap around. Each
  // caller has already read the token before it.
  auto points = [&](size_t from, size_t minimum) -> std::string {
    size_t count = t.size() - from;
    if (count < 2 * minimum || count % 2 != 0)
      return std::string(command) + " needs " +
             (minimum == 1 ? "x and y" : "x y pairs, at least two");
    for (size_t k = from; k < t.size(); k += 2) {
      double x = 0, y = 0;
      if (!Number(t[k], x)) return "not a number: " + quoted(t[k]);
      if (!Number(t[k + 1], y)) return "not a number: " + quoted(t[k + 1]);
      step.points.push_back({float(x), float(y)});
    }
    // Two pairs pass the even-count test above, so a command that takes a single point refuses
    // them here.
    if (minimum == 1 && step.points.size() > 1) return std::string(command) + " takes one x y pair";
    return "";
  };
  // `count` is the number of tokens the step may have; the first one beyond it is named in the
  // fault.
  auto noMore = [&](size_t count) -> std::string {
    return t.size() > count ? "unexpected " + quoted(t[count]) + " after " + std::string(command)
                            : "";
  };

  if (command == "down" || command == "move" || command == "up") {
    step.kind = command == "down" ? Kind::Down : command == "move" ? Kind::Move : Kind::Up;
    return points(i, 1);
  }
  if (command == "drag") {
    step.kind = Kind::Drag;
    if (i >= t.size() || !Number(t[i], step.duration) || step.duration <= 0)
      return "drag needs a duration in seconds above 0, got " + quoted(i < t.size() ? t[i] : "");
    return points(i + 1, 2);
  }
  if (command == "back") {
    step.kind = Kind::Back;
    return noMore(i);
  }
  if (command == "key") {
    using engine::NavigationKey;
    static const std::pair<std::string_view, NavigationKey> kKeys[] = {
        {"tab", NavigationKey::Next},    {"shift-tab", NavigationKey::Previous},
        {"up", NavigationKey::Up},       {"down", NavigationKey::Down},
        {"left", NavigationKey::Left},   {"right", NavigationKey::Right},
        {"enter", NavigationKey::Press}, {"space", NavigationKey::Press}};
    step.kind = Kind::Key;
    for (const auto& [name, key] : kKeys)
      if (i < t.size() && t[i] == name) {
        step.key = key;
        return noMore(i + 1);
      }
    return "key takes tab, shift-tab, up, down, left, right, enter or space, got " +
           quoted(i < t.size() ? t[i] : "");
  }
  if (command == "scroll") {
    step.kind = Kind::Scroll;
    double amount = 0;
    if (i >= t.size() || !Number(t[i], amount))
      return "scroll needs an amount, got " + quoted(i < t.size() ? t[i] : "");
    step.amount = float(amount);
    return noMore(i + 1);
  }
  if (command == "multitouch") {
    step.kind = Kind::MultiTouch;
    if (i >= t.size() || (t[i] != "on" && t[i] != "off"))
      return "multitouch takes on or off, got " + quoted(i < t.size() ? t[i] : "");
    step.on = t[i] == "on";
    return noMore(i + 1);
  }
  if (command == "screenshot") {
    step.kind = Kind::Screenshot;
    if (i >= t.size()) return "screenshot needs a file name";
    step.file = std::string(t[i]);
    return noMore(i + 1);
  }
  return "unknown command " + quoted(command);
}

}  // namespace

bool InputScript::Parse(std::string_view text, std::string_view source, InputScript& out,
                        std::string& error) {
  // Steps collect in a local script, so a fault on a later line leaves the caller's `out`
  // unchanged.
  InputScript script;
  int lineNumber = 0;
  double lastTime = 0;
  size_t pos = 0;
  // The last line sets pos to size + 1, which ends the loop. Text that ends in a newline gives one
  // more, empty line, which is skipped, and empty text is a valid script without steps.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    auto tokens = Tokens(line);
    if (tokens.empty()) continue;
    ScriptStep step;
    step.line = lineNumber;
    std::string fault = ParseStep(tokens, step);
    // Equal times are allowed and keep their written order. Only start times are compared, so a
    // step may begin while an earlier drag is still under way.
    if (fault.empty() && step.time < lastTime) {
      std::ostringstream s;
      s << "time " << step.time << " is before the previous step's " << lastTime;
      fault = s.str();
    }
    if (!fault.empty()) {
      error = std::string(source) + ":" + std::to_string(lineNumber) + ": " + fault;
      return false;
    }
    lastTime = step.time;
    script.steps.push_back(std::move(step));
  }
  out = std::move(script);
  return true;
}

bool InputScript::Load(const std::string& file, InputScript& out, std::string& error) {
  // Only a regular file of bounded size: a device or a pipe (/dev/zero) could be read for ever.
  std::error_code ec;
  // The error_code overloads report failures without throwing; exists() then only picks the
  // wording, for example for a folder or a missing file.
  if (!std::filesystem::is_regular_file(file, ec)) {
    error =
        file + (std::filesystem::exists(file, ec) ? ": is not a regular file" : ": cannot be read");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": cannot be read";
    return false;
  }
  // One byte past the limit tells a file that grew after the check.
  std::string text(kMaxBytes + 1, '\0');
  // A file shorter than the buffer makes read() set the fail state, so gcount(), not the stream's
  // state, tells how much arrived.
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxBytes) {
    error = file + ": is larger than " + std::to_string(kMaxBytes / 1024) + " KiB";
    return false;
  }
  return Parse(text, file, out, error);
}

}  // namespace app
