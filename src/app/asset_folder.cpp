/*
 * Settles which folder the game loads its assets from, and refuses one that lacks a required file.
 * FindAssetFolder runs the steps in order: gather the candidate places, choose the first that
 * applies, then check it. The choice depends only on the locations passed in and on whether the
 * installed folder exists. Failure is an empty path after one logged error.
 */
#include "app/asset_folder.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "engine/core/log.h"

namespace app {
namespace fs = std::filesystem;
namespace {

struct RequiredAsset {
  const char* file;  // relative to the asset folder
  const char* what;
};

// One file stands for each kind: the first level's template and the main menu's play button.
constexpr std::array kRequired{RequiredAsset{"Levels/Level_1.json", "the level templates"},
                               RequiredAsset{"ui/btn_play.svg", "the UI art"}};

// Whole path components are compared, so /src/build-old/game is not inside /src/build. Without the
// empty check an empty folder would match every file.
bool IsInside(const fs::path& file, const fs::path& folder) {
  if (folder.empty()) return false;
  auto [end, rest] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return end == folder.end();
}

}  // namespace

AssetLocations ProgramAssetLocations(const std::string& given) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // An empty path rules out both places derived from the executable, leaving only the given
  // folder.
  if (ec) exe.clear();
#ifdef GAME_BUILD_DIR
  return {given, exe, fs::path(GAME_BUILD_DIR).lexically_normal(), GAME_DEFAULT_ASSET_DIR};
#else
  return {given, exe, {}, {}};  // a packaged program knows no build or source folder
#endif
}

fs::path ChooseAssetFolder(const AssetLocations& where) {
  // A given folder wins even when it does not exist; MissingAssets then rejects it, and no other
  // place is tried.
  if (!where.given.empty()) return where.given;
  std::error_code ec;
  if (!where.executable.empty()) {
    // For example, /opt/game/bin/onestroke leads to /opt/game/share/onestroke.
    fs::path installed =
        (where.executable.parent_path() / ".." / "share" / "onestroke").lexically_normal();
    if (fs::is_directory(installed, ec)) return installed;
  }
  if (IsInside(where.executable.lexically_normal(), where.buildTree)) return where.sourceAssets;
  return {};
}

std::string MissingAssets(const fs::path& folder) {
  std::string missing;
  for (const RequiredAsset& asset : kRequired) {
    std::error_code ec;
    // With the error code, a file that cannot be examined counts as missing instead of throwing.
    if (fs::is_regular_file(folder / asset.file, ec)) continue;
    if (!missing.empty()) missing += " and ";
    missing += std::string(asset.what) + " (" + asset.file + ")";
  }
  return missing;
}

fs::path FindAssetFolder(const std::string& given) {
  AssetLocations where = ProgramAssetLocations(given);
  fs::path folder = ChooseAssetFolder(where);
  if (folder.empty()) {
    engine::Log::Error("No asset folder: nothing at " +
                       (where.executable.parent_path() / "../share/onestroke").string() +
                       "; give one with --assets DIR");
    return {};
  }
  if (std::string missing = MissingAssets(folder); !missing.empty()) {
    engine::Log::Error("The asset folder " + folder.string() + " lacks " + missing);
    return {};
  }
  return folder;
}

}  // namespace app
