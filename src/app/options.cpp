/*
 * Turns the command line into Options, or into a text and an exit code when the game should not
 * run. CLI11 handles the flags and their simple checks. The size and the screenshots are taken as
 * plain text and parsed afterwards by ParseSize and ParseScreenshot, and rules that join several
 * options come last. The options are put in the result only at the end, so each earlier return
 * leaves them empty, which tells Main to print the output and exit.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <sstream>

namespace app {
namespace {

// The whole text must be the number: an empty text, "720px" or a value too large for T all fail.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// A number of seconds: NaN and infinity would make a run that never ends.
const CLI::Validator FinitePositive(
    [](std::string& text) -> std::string {
      double value = 0;
      // std::from_chars accepts "nan", and NaN <= 0 is false, so the finite test is what keeps it
      // out. An empty string returned to CLI11 means the value is accepted.
      if (!ParseNumber(std::string_view(text), value) || !std::isfinite(value) || value <= 0)
        return "must be a finite number above 0: '" + text + "'";
      return "";
    },
    "POSITIVE");
// The sections of --help after the options.
constexpr const char* kHelpFooter = R"(
Keys:
  drag (mouse or finger)  draw the stroke
  F11                     full screen on and off
  Esc                     back: close a dialog, leave a level or the level grid

Files:
  $XDG_DATA_HOME/onestroke (default ~/.local/share/onestroke)
                          progress and settings (prefs.db), the event log, the window's size
  $XDG_CACHE_HOME/onestroke (default ~/.cache/onestroke)
                          downloaded configuration and promotion videos
  $XDG_STATE_HOME/onestroke/game.log (default ~/.local/state/onestroke/game.log)
                          the log of the last runs of the window build
  the pictures folder (XDG_PICTURES_DIR of user-dirs.dirs, default ~/Pictures)
                          shared pictures of solved levels
  --data-dir DIR          keeps all of these in DIR instead (the cache in DIR/cache, the log in
                          DIR/game.log); a headless run without it uses a temporary folder
  assets                  --assets DIR, else ../share/onestroke beside the program

Environment:
  HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME, XDG_CONFIG_HOME
                          the folders above
  GAME_REMOTE_CONFIG_URL  remote configuration document (as --remote-config-url)
  GAME_PUSH_URL           push messaging event stream (as --push-url)
  GAME_ANALYTICS_URL      collector the analytics events are uploaded to
  GAME_ADS_FILL_RATE      share of ad requests the house ad network fills, 0 to 1
  GAME_ADS_LATENCY        seconds the house ad network takes to load an ad, 0 to 60
  DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER
                          the display the window opens on

Exit codes:
  0  the run ended normally (window closed, frames or idle reached)
  1  the run failed: no display, no usable asset folder, data folder, script step or screenshot
     missed, headless timeout
  2  bad command line or input script
)";

}  // namespace

std::string VersionText() {
  return std::string("onestroke ") + GAME_VERSION +
         "\nLicence: MIT (code and generated assets), Copyright (c) 2026 the studio";
}

bool ParseSize(std::string_view text, int& width, int& height, std::string& error) {
  // Splits at the first 'x': "720x1280" gives 720 and 1280, while "720x1280x2" fails because
  // "1280x2" is not a number.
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
  // Written only after both sides have passed, so on a fault the caller's values stay unchanged.
  width = w;
  height = h;
  return true;
}

bool ParseScreenshot(std::string_view text, ScreenshotRequest& out, std::string& error) {
  std::string_view rest = text;
  if (rest.starts_with("t=")) rest.remove_prefix(2);
  // The first colon ends the time, so the file name may hold more of them: "t=2:a:b.png" is time 2
  // and file "a:b.png".
  auto colon = rest.find(':');
  double time = 0;
  if (colon == std::string_view::npos || !ParseNumber(rest.substr(0, colon), time) ||
      !std::isfinite(time) || time < 0) {
    error = "screenshot must be t=SECONDS:FILE.png, for example t=1.5:menu.png: '" +
            std::string(text) + "'";
    return false;
  }
  // For "t=1.5:" the rest is "1.5:", with the colon at index 3 and a size of 4, so nothing is left
  // for a name.
  if (colon + 1 >= rest.size()) {
    error = "screenshot has no file name: '" + std::string(text) + "'";
    return false;
  }
  out.time = time;
  out.path = std::string(rest.substr(colon + 1));
  return true;
}

// CLI11 writes straight into the bound variables and leaves those of absent options alone, so the
// defaults are the initial values in Options.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CLI::App cli("One Stroke: complete each picture with a single stroke.", "onestroke");
  cli.set_version_flag("--version", VersionText());
  cli.footer(kHelpFooter);
  Options o;
  std::string size;
  std::vector<std::string> shots;
  cli.add_flag("--headless", o.headless,
               "Run without a window: offscreen software rendering at a fixed time step");
  cli.add_option("--size", size, "Output size in pixels, WIDTHxHEIGHT (headless default 720x1280)");
  cli.add_option("--fps", o.fps, "Frames per second; the fixed step of a headless run")
      ->check(CLI::Range(1, 1000));
  // Zero is refused on the command line, which leaves it free to mean that no frame count was
  // given.
  auto* frames = cli.add_option("--frames", o.frames, "Stop after this many frames")
                     ->check(CLI::PositiveNumber);
  // A frame count and idleness are two different ends for a run, so giving both flags is an error.
  cli.add_flag("--until-idle", o.untilIdle,
               "Stop once the script is done, every screenshot taken and the picture still "
               "(the headless default)")
      ->excludes(frames);
  cli.add_option("--timeout", o.timeout,
                 "Headless: seconds of game time by which every run ends; one not idle by then "
                 "fails")
      ->check(FinitePositive);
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
  // Two flags, because there are three cases: full screen, a window, or neither given.
  bool fullscreen = false, windowed = false;
  auto* full = cli.add_flag("--fullscreen", fullscreen, "Window: start in full screen");
  cli.add_flag("--windowed", windowed, "Window: start in a window")->excludes(full);
  cli.add_option("--remote-config-url", o.remoteConfigUrl,
                 "Remote configuration document (https; default: GAME_REMOTE_CONFIG_URL)");
  cli.add_option("--push-url", o.pushUrl,
                 "Push messaging event stream (https; default: GAME_PUSH_URL)");
  cli.add_option("--lang", o.language,
                 "Language of the texts, e.g. de or pt-BR (default: GAME_LANG, else the system's)");

  CommandLine result;
  std::ostringstream out, err;
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 throws for --help and --version too, with exit code 0. exit() writes those texts to
    // out and real errors to err, so the code tells which stream holds the output.
    result.exitCode = cli.exit(e, out, err);
    result.output = e.get_exit_code() == 0 ? out.str() : err.str();
    return result;
  }
  std::string error;
  // An empty size means the option was not given; width and height then stay 0 and the backends
  // choose.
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
  // The timeout bounds every headless run: frames that would outlast it are refused up front.
  if (o.headless && o.frames > 0 && static_cast<double>(o.frames) / o.fps > o.timeout) {
    // At 60 fps and a timeout of 600 s, 36000 frames last exactly 600 s and are accepted; 36001
    // are refused. RunHeadless tests the frame count before the timeout, so the longest accepted
    // run still ends normally.
    std::ostringstream message;
    message << "--frames: " << o.frames << " frames at " << o.fps
            << " fps run past the --timeout of " << o.timeout << " s of game time\n";
    result.exitCode = 2;
    result.output = message.str();
    return result;
  }
  // With neither flag the option stays empty, and the window opens as the last run left it.
  if (fullscreen || windowed) o.fullscreen = fullscreen;
  // Without this a headless run given no frame count would end only by a quit request or by
  // failing at the timeout.
  if (o.headless && o.frames == 0) o.untilIdle = true;
  result.options = o;
  return result;
}

}  // namespace app
