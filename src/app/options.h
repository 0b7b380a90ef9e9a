#pragma once
// The command line of the game.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct ScreenshotRequest {
  double time = 0;  // seconds since start: taken after the first frame drawn at or after it
  std::string path;
  bool operator==(const ScreenshotRequest&) const = default;
};

struct Options {
  bool headless = false;
  int width = 0, height = 0;  // 0 x 0: 720 x 1280 headless, fitted to the display in a window
  int fps = 60;               // headless: the fixed step is 1/fps; window: the first frame rate
  long frames = 0;            // > 0: stop after that many frames
  bool untilIdle = false;     // stop once the script is done and the picture stays the same
  double timeout = 600;       // headless: seconds of game time after which a run gives up
  std::vector<ScreenshotRequest> screenshots;
  std::string scriptFile;
  bool stats = false;    // print frame and update times per screen at exit
  std::string dataDir;   // "": the player's data folder (a window) or a fresh temporary one
  std::string assetDir;  // "": found beside the program (asset_folder.h)
  // Window: --fullscreen (true) or --windowed (false); empty: as the last run left it
  std::optional<bool> fullscreen;
  // "": from GAME_REMOTE_CONFIG_URL / GAME_PUSH_URL, else none (the bundled configuration, no push)
  std::string remoteConfigUrl;
  std::string pushUrl;
  // "": from GAME_LANG, else the system's preferred languages
  std::string language;
};

struct CommandLine {
  std::optional<Options> options;  // empty: do not run, exit with exitCode after printing output
  int exitCode = 0;
  std::string output;  // --help and --version text (stdout) or the error (stderr)
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// What --help says, for the manual page to say the same (tools/manual writes it at build time).
struct OptionHelp {
  std::string names;  // "-h,--help"
  std::string value;  // "WIDTHxHEIGHT"; empty for a flag
  std::string text;
};
std::vector<OptionHelp> OptionHelps();

struct HelpEntry {
  std::string_view term;  // "F11", "GAME_LANG", "0"
  std::string_view text;
};
struct HelpSection {
  std::string_view title;        // "Exit codes"
  std::string_view manualTitle;  // "EXIT STATUS"
  std::span<const HelpEntry> entries;
};
// The sections after the options: keys, files, environment and exit codes.
std::span<const HelpSection> HelpSections();

// The --version text: the program, its version and its licence (two lines, no final newline).
std::string VersionText();

// "720x1280"
bool ParseSize(std::string_view text, int& width, int& height, std::string& error);
// "t=1.5:out.png" (also "1.5:out.png")
bool ParseScreenshot(std::string_view text, ScreenshotRequest& out, std::string& error);

}  // namespace app
