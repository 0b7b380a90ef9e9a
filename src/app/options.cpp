/*
 * Turns argv into Options with CLI11 and holds the texts of the help. DefineOptions binds each
 * option to a field of Options or, where a value needs more work, of Unparsed; ParseCommandLine
 * and OptionHelps both use it, so the parser and the listed options stay in step. After CLI11 has
 * finished, ParseCommandLine converts the sizes and screenshots and checks how options combine. A
 * result with `options` set is ready to run; one without carries text to print and an exit code.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <sstream>

namespace app {
namespace {

// Succeeds only if the whole text is a number in T's range: as an int, "720" passes, while "7.5",
// " 7" and "" fail. For a double it accepts "inf" and "nan", so callers that need a finite value
// test for it themselves.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// A number of seconds: NaN and infinity would make a run that never ends.
const CLI::Validator FinitePositive(
    [](std::string& text) -> std::string {
      // An empty result means accepted. NaN needs the isfinite test, because `value <= 0` is false
      // for it.
      double value = 0;
      if (!ParseNumber(std::string_view(text), value) || !std::isfinite(value) || value <= 0)
        return "must be a finite number above 0: '" + text + "'";
      return "";
    },
    "POSITIVE");
constexpr HelpEntry kKeys[] = {
    {"drag (mouse or finger)", "draw the stroke"},
    {"F11", "full screen on and off"},
    {"Esc", "back: close a dialog, leave a level or the level grid"},
};
constexpr HelpEntry kFiles[] = {
    {"$XDG_DATA_HOME/onestroke (default ~/.local/share/onestroke)",
     "progress and settings (prefs.db), the event log, the window's size, the downloaded "
     "promotion videos; made, like the cache and log folders, the player's alone (mode 0700)"},
    {"$XDG_CACHE_HOME/onestroke (default ~/.cache/onestroke)",
     "the game's pictures drawn at the window's size, kept to load faster, and the picture made "
     "for sharing"},
    {"$XDG_STATE_HOME/onestroke/game.log (default ~/.local/state/onestroke/game.log)",
     "the log of the last runs of the window build"},
    {"the pictures folder (XDG_PICTURES_DIR of user-dirs.dirs, default ~/Pictures)",
     "shared pictures of solved levels"},
    {"--data-dir DIR",
     "keeps all of these in DIR instead (the cache in DIR/cache, the log in DIR/game.log); a "
     "headless run without it uses a temporary folder"},
    {"assets", "--assets DIR, else ../share/onestroke beside the program"},
};
constexpr HelpEntry kEnvironment[] = {
    {"HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME, XDG_CONFIG_HOME", "the folders above"},
    {"GAME_LANG", "language of the texts (as --lang)"},
    {"LANGUAGE, LC_ALL, LANG", "the system's preferred languages, without --lang or GAME_LANG"},
    {"GAME_REMOTE_CONFIG_URL", "remote configuration document (as --remote-config-url)"},
    {"GAME_PUSH_URL", "push messaging event stream (as --push-url)"},
    {"GAME_ANALYTICS_URL", "collector the analytics events are uploaded to"},
    {"GAME_ADS_FILL_RATE", "share of ad requests the house ad network fills, 0 to 1"},
    {"GAME_ADS_LATENCY", "seconds the house ad network takes to load an ad, 0 to 60"},
    {"DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER", "the display the window opens on"},
};
constexpr HelpEntry kExitCodes[] = {
    {"0", "the run ended normally (window closed, frames or idle reached)"},
    {"1",
     "the run failed: no display, no usable asset folder, data folder, script step or "
     "screenshot missed, headless timeout"},
    {"2", "bad command line or input script"},
};
// --help prints the sections in this order, and HelpSections hands out the same table.
constexpr HelpSection kSections[] = {
    {"Keys", "KEYS", kKeys},
    {"Files", "FILES", kFiles},
    {"Environment", "ENVIRONMENT", kEnvironment},
    {"Exit codes", "EXIT STATUS", kExitCodes},
};

// The sections as --help prints them: a term, then its text from column 26, wrapped at 100.
std::string HelpFooter() {
  constexpr std::size_t kColumn = 26, kWidth = 100;
  std::string out;
  for (const HelpSection& section : kSections) {
    out += "\n" + std::string(section.title) + ":\n";
    for (const HelpEntry& entry : section.entries) {
      std::string line = "  " + std::string(entry.term);
      // A term shares its line with the text if two spaces still fit before column 26.
      // GAME_REMOTE_CONFIG_URL, with 22 characters, just does: 2 + 22 + 2 = 26. A longer term gets
      // a line of its own.
      if (line.size() + 2 > kColumn) {
        out += line + "\n";
        line.clear();
      }
      std::istringstream words{std::string(entry.text)};
      std::string word;
      bool first = true;
      while (words >> word) {
        // The first word of a line is placed without a width test, so a word too long for the
        // space gets a line to itself and is not split.
        if (!first && line.size() + 1 + word.size() > kWidth) {
          out += line + "\n";
          line.clear();
          first = true;
        }
        // Pads after a short term as well as on an emptied line, so that wrapped lines start in
        // the same column.
        if (first)
          line.resize(kColumn, ' ');
        else
          line += ' ';
        line += word;
        first = false;
      }
      out += line + "\n";
    }
  }
  return out;
}

// What ParseCommandLine reads besides the Options fields themselves.
struct Unparsed {
  // Empty when --size is not given; the width and height in Options then keep their defaults.
  std::string size;
  std::vector<std::string> shots;
  // Two flags, so that giving neither can be told apart from --windowed.
  bool fullscreen = false, windowed = false;
};

// The one definition of the command line, for parsing and for OptionHelps.
void DefineOptions(CLI::App& cli, Options& o, Unparsed& u) {
  // CLI11 keeps references to the bound fields, so `o` and `u` must outlive the parse.
  cli.set_help_flag("-h,--help", "Print the options, keys, files, environment and exit codes");
  cli.set_version_flag("--version", VersionText(), "Print the version and the licence");
  cli.footer(HelpFooter());
  cli.add_flag("--headless", o.headless,
               "Run without a window: offscreen software rendering at a fixed time step");
  cli.add_option("--size", u.size, "Output size in pixels (headless default 720x1280)")
      ->option_text("WIDTHxHEIGHT");
  // The lower bound of 1 also keeps the division by fps in ParseCommandLine valid.
  cli.add_option("--fps", o.fps, "Frames per second, 1 to 1000; the fixed step of a headless run")
      ->check(CLI::Range(1, 1000))
      ->option_text("N");
  auto* frames = cli.add_option("--frames", o.frames, "Stop after this many frames")
                     ->check(CLI::PositiveNumber)
                     ->option_text("N");
  cli.add_flag("--until-idle", o.untilIdle,
               "Stop once the script is done, every screenshot taken and the picture still "
               "(the headless default); not with --frames")
      ->excludes(frames);
  cli.add_option("--timeout", o.timeout,
                 "Headless: seconds of game time by which every run ends; one not idle by then "
                 "fails")
      ->check(FinitePositive)
      ->option_text("SECONDS");
  cli.add_option("--screenshot", u.shots,
                 "Write a PNG file of the screen at a time since the start (repeatable)")
      ->option_text("t=SECONDS:FILE.png");
  cli.add_option("--script", o.scriptFile,
                 "Input script of pointer and key steps (docs/headless.md)")
      ->check(CLI::ExistingFile)
      ->option_text("FILE");
  cli.add_flag("--stats", o.stats,
               "At exit, print the frame count and the 50th, 95th percentile and maximum of "
               "frame and update time per screen");
  cli.add_option("--data-dir", o.dataDir,
                 "Folder for saves, caches and the log, instead of the player's own")
      ->option_text("DIR");
  cli.add_option("--assets", o.assetDir, "Folder of the game's assets")
      ->check(CLI::ExistingDirectory)
      ->option_text("DIR");
  auto* full = cli.add_flag("--fullscreen", u.fullscreen, "Window: start in full screen");
  cli.add_flag("--windowed", u.windowed,
               "Window: start in a window; without either, as the last run left it")
      ->excludes(full);
  cli.add_option("--remote-config-url", o.remoteConfigUrl,
                 "Remote configuration document (https; default: GAME_REMOTE_CONFIG_URL)")
      ->option_text("URL");
  cli.add_option("--push-url", o.pushUrl,
                 "Push messaging event stream (https; default: GAME_PUSH_URL)")
      ->option_text("URL");
  cli.add_option("--lang", o.language,
                 "Language of the texts, e.g. de or pt-BR (default: GAME_LANG, else the system's)")
      ->option_text("TAG");
}

}  // namespace

std::string VersionText() {
  return std::string("onestroke ") + GAME_VERSION +
         "\nLicence: MIT (code and generated assets), Copyright (c) 2026 the studio";
}

// Splits at the first x, so "720x1280x2" fails on its second number. The width and height are
// written only once both have passed.
bool ParseSize(std::string_view text, int& width, int& height, std::string& error) {
  auto x = text.find('x');
  int w = 0, h = 0;
  if (x == std::string_view::npos || !ParseNumber(text.substr(0, x), w) ||
      !ParseNumber(text.substr(x + 1), h)) {
    error = "size must be WIDTHxHEIGHT, for example 720x1280: '" + std::string(text) + "'";
    return false;
  }
  // Both limits are allowed values. Negative numbers parse as integers and are refused here.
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
  // The first colon ends the time, so a file name may contain others: "t=1.5:a:b.png" gives 1.5
  // and "a:b.png". The "t=" may be left out.
  auto colon = rest.find(':');
  double time = 0;
  if (colon == std::string_view::npos || !ParseNumber(rest.substr(0, colon), time) ||
      !std::isfinite(time) || time < 0) {
    error = "screenshot must be t=SECONDS:FILE.png, for example t=1.5:menu.png: '" +
            std::string(text) + "'";
    return false;
  }
  // "t=1.5:" ends up here: without its prefix the colon is at 3 and the size is 4.
  if (colon + 1 >= rest.size()) {
    error = "screenshot has no file name: '" + std::string(text) + "'";
    return false;
  }
  out.time = time;
  out.path = std::string(rest.substr(colon + 1));
  return true;
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CLI::App cli("One Stroke: complete each picture with a single stroke.", "onestroke");
  Options o;
  Unparsed u;
  DefineOptions(cli, o, u);

  CommandLine result;
  std::ostringstream out, err;
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help and --version, with exit code 0 and the text written to `out`.
    // Real errors carry its own nonzero codes, which app::Main turns into 2.
    result.exitCode = cli.exit(e, out, err);
    result.output = e.get_exit_code() == 0 ? out.str() : err.str();
    return result;
  }
  std::string error;
  if (!u.size.empty() && !ParseSize(u.size, o.width, o.height, error)) {
    result.exitCode = 2;
    result.output = "--size: " + error + "\n";
    return result;
  }
  for (const std::string& s : u.shots) {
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
    // Equality passes: 600 frames at 60 fps take 10 s and fit a timeout of 10. The division is in
    // floating point, so 90 frames count as 1.5 s.
    std::ostringstream message;
    message << "--frames: " << o.frames << " frames at " << o.fps
            << " fps run past the --timeout of " << o.timeout << " s of game time\n";
    result.exitCode = 2;
    result.output = message.str();
    return result;
  }
  // Without either flag the field keeps its default. The flags exclude each other, so --windowed
  // alone arrives here as fullscreen false.
  if (u.fullscreen || u.windowed) o.fullscreen = u.fullscreen;
  // The parser refuses --frames 0, so 0 means that no frame limit was given and the run needs
  // another way to end.
  if (o.headless && o.frames == 0) o.untilIdle = true;
  result.options = o;
  return result;
}

// Nothing is parsed here; `o` and `u` exist only because DefineOptions needs fields to bind.
std::vector<OptionHelp> OptionHelps() {
  CLI::App cli;
  Options o;
  Unparsed u;
  DefineOptions(cli, o, u);
  std::vector<OptionHelp> helps;
  // The two arguments ask for every name of an option in its dashed form, such as "-h,--help", not
  // the positional one.
  for (const CLI::Option* option : cli.get_options())
    helps.push_back(
        {option->get_name(false, true), option->get_option_text(), option->get_description()});
  return helps;
}

std::span<const HelpSection> HelpSections() { return kSections; }

}  // namespace app
