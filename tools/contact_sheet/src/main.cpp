// contact_sheet: every level unsolved and solved in one PNG grid, for review by eye.
//   contact_sheet --out sheet.png [--cell 160] [--columns 10] [--levels 1-140] [--win-overlay]
//                 [--assets DIR]
// Drawn like the headless game draws: SDL without a display, the software renderer on a memory
// surface, and the engine's renderer.
#include <CLI/CLI.hpp>
#include <string>

#include "app/log_setup.h"
#include "app/options.h"
#include "app/platform_backends.h"
#include "contact_sheet.h"
#include "engine/core/log.h"

namespace {

// "12" or "1-140".
bool ParseLevels(const std::string& text, int& first, int& last) {
  // Without a dash this is npos, and substr(0, npos) then yields the whole text as a single
  // number.
  const size_t dash = text.find('-');
  try {
    size_t used = 0;
    first = std::stoi(text.substr(0, dash), &used);
    // stoi stops quietly at the first character that is not a digit, so the count it used must
    // match the piece's length: "12x" uses 2 of 3 and is refused. In "1-140" the pieces use 1 and
    // 3 characters.
    if (used != (dash == std::string::npos ? text.size() : dash)) return false;
    last = dash == std::string::npos ? first : std::stoi(text.substr(dash + 1), &used);
    if (dash != std::string::npos && used != text.size() - dash - 1) return false;
  } catch (const std::exception&) {
    // stoi throws when there are no digits, as in "5-" or "-5", and when the number does not fit
    // an int.
    return false;
  }
  // Refuses level 0 and backward ranges such as "5-3".
  return first >= 1 && first <= last;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Renders every level unsolved and solved into one PNG grid"};
  std::string out;
  int cell = 160;
  int columns = 10;
  std::string assets = GAME_DEFAULT_ASSET_DIR;
  std::string levels = "1-140";
  cli.add_option("--out", out, "the PNG file to write")->required();
  cli.add_option("--cell", cell, "width of each picture in pixels")->check(CLI::Range(40, 640));
  cli.add_option("--columns", columns, "levels in a row")->check(CLI::Range(1, 140));
  cli.add_option("--assets", assets, "the asset folder holding Levels/");
  cli.add_option("--levels", levels, "the levels on the sheet, N or FIRST-LAST");
  bool winOverlay = false;
  cli.add_flag("--win-overlay", winOverlay,
               "show the solved pictures under the win's glow, as the player sees them");
  // Returns from main by itself on bad options and after printing the help.
  CLI11_PARSE(cli, argc, argv);
  // Only the asset folder is set here; the levels and the overlay flag are filled in below.
  contact_sheet::SheetRequest request{assets};
  request.winOverlay = winOverlay;
  if (!ParseLevels(levels, request.firstLevel, request.lastLevel)) {
    std::fprintf(stderr, "--levels: expected N or FIRST-LAST, got \"%s\"\n", levels.c_str());
    return 2;
  }

  app::LogSetup logs;
  // Both ends count, so 1-140 makes 140 levels.
  const auto layout =
      contact_sheet::SheetLayout::For(cell, request.lastLevel - request.firstLevel + 1, columns);
  app::Options screen;
  screen.headless = true;
  // The screen takes the layout's exact size, which DrawSheet relies on.
  screen.width = layout.width();
  screen.height = layout.height();
  auto backends = app::PlatformBackends::Start(screen);
  if (!backends) return 1;

  const std::vector<int> missing = contact_sheet::DrawSheet(backends->device(), layout, request);
  // The sheet is written even when levels are missing, so the rest can still be looked at; the
  // exit code then tells of the failure.
  if (!contact_sheet::WriteSheet(backends->device(), out)) return 1;
  if (!missing.empty()) {
    engine::Log::Error("Contact sheet: " + std::to_string(missing.size()) +
                       " levels could not be loaded, their cells are empty");
    return 1;
  }
  return 0;
}
