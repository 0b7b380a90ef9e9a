#include "app/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <sstream>

namespace app {
namespace {

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool ParseSize(std::string_view text, int& width, int& height, std::string& error) {
  auto x = text.find('x');
  int w = 0, h = 0;
  if (x == std::string_view::npos || !ParseNumber(text.substr(0, x), w) ||
      !ParseNumber(text.substr(x + 1), h)) {
    error = "size must be WIDTHxHEIGHT, for example 720x1280: '" + std::string(text) + "'";
    return false;
  }
  if (w < 16 || h < 16 || w > 8192 || h > 8192) {
    error = "size must be between 16 and 8192 pixels a side: '" + std::string(text) + "'";
    return false;
  }
  width = w;
  height = h;
  return true;
}

bool ParseScreenshot(std::string_view text, ScreenshotRequest& out, std::string& error) {
  std::string_view rest = text;
  if (rest.starts_with("t=")) rest.remove_prefix(2);
  auto colon = rest.find(':');
  double time = 0;
  if (colon == std::string_view::npos || !ParseNumber(rest.substr(0, colon), time) ||
      !std::isfinite(time) || time < 0) {
    error = "screenshot must be t=SECONDS:FILE.png, for example t=1.5:menu.png: '" +
            std::string(text) + "'";
    return false;
  }
  if (colon + 1 >= rest.size()) {
    error = "screenshot has no file name: '" + std::string(text) + "'";
    return false;
  }
  out.time = time;
  out.path = std::string(rest.substr(colon + 1));
  return true;
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CLI::App cli("One Stroke: complete each picture with a single stroke.", "game");
  cli.set_version_flag("--version", std::string("game ") + GAME_VERSION);
  Options o;
  std::string size;
  std::vector<std::string> shots;
  cli.add_flag("--headless", o.headless,
               "Run without a window: offscreen software rendering at a fixed time step");
  cli.add_option("--size", size, "Output size in pixels, WIDTHxHEIGHT (headless default 720x1280)");
  cli.add_option("--fps", o.fps, "Frames per second; the fixed step of a headless run")
      ->check(CLI::Range(1, 1000));
  auto* frames = cli.add_option("--frames", o.frames, "Stop after this many frames")
                     ->check(CLI::PositiveNumber);
  cli.add_flag("--until-idle", o.untilIdle,
               "Stop once the script is done, every screenshot taken and the picture still "
               "(the headless default)")
      ->excludes(frames);
  cli.add_option("--timeout", o.timeout,
                 "Headless: seconds of game time after which a run that is not idle fails")
      ->check(CLI::PositiveNumber);
  cli.add_option("--screenshot", shots, "Write a PNG at a time: t=SECONDS:FILE.png (repeatable)");
  cli.add_option("--script", o.scriptFile, "Input script (docs/headless.md)")
      ->check(CLI::ExistingFile);
  cli.add_flag("--stats", o.stats,
               "At exit, print the frame count and the 50th, 95th percentile and maximum of "
               "frame and update time per screen");
  cli.add_option("--data-dir", o.dataDir,
                 "Folder for saves, caches and the log, instead of the player's own");
  cli.add_option("--assets", o.assetDir, "Folder of the game's assets")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--remote-config-url", o.remoteConfigUrl,
                 "Remote configuration document (https; default: GAME_REMOTE_CONFIG_URL)");
  cli.add_option("--push-url", o.pushUrl,
                 "Push messaging event stream (https; default: GAME_PUSH_URL)");

  CommandLine result;
  std::ostringstream out, err;
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    result.exitCode = cli.exit(e, out, err);
    result.output = e.get_exit_code() == 0 ? out.str() : err.str();
    return result;
  }
  std::string error;
  if (!size.empty() && !ParseSize(size, o.width, o.height, error)) {
    result.exitCode = 2;
    result.output = "--size: " + error + "\n";
    return result;
  }
  for (const std::string& s : shots) {
    ScreenshotRequest shot;
    if (!ParseScreenshot(s, shot, error)) {
      result.exitCode = 2;
      result.output = "--screenshot: " + error + "\n";
      return result;
    }
    o.screenshots.push_back(shot);
  }
  if (o.headless && o.frames == 0) o.untilIdle = true;
  result.options = o;
  return result;
}

}  // namespace app
