#pragma once
// Where the game's assets are found at run time, in this order: the folder given by --assets;
// ../share/onestroke beside the executable (an installed, moved or extracted copy); the source
// tree's assets/ for a program that lives in its build tree (unless built with
// GAME_BUILD_TREE_ASSETS off, as a package is). A folder without the level templates
// or the UI art is refused, so that a wrong folder is a clear error instead of a blank game.
#include <filesystem>
#include <string>

namespace app {

struct AssetLocations {
  std::filesystem::path given;         // --assets; empty when not given
  std::filesystem::path executable;    // this program's file
  std::filesystem::path buildTree;     // the build folder the program was made in
  std::filesystem::path sourceAssets;  // the source tree's asset folder
};

// The locations of this program: /proc/self/exe and the folders it was built from.
AssetLocations ProgramAssetLocations(const std::string& given);

// The folder to use, or empty when none of the places applies.
std::filesystem::path ChooseAssetFolder(const AssetLocations& where);

// What a folder lacks of the assets the game cannot start without ("the level templates
// (Levels/Level_1.json)", ...), joined with " and "; empty when it has them all.
std::string MissingAssets(const std::filesystem::path& folder);

// The checked asset folder, or empty after logging one error line.
std::filesystem::path FindAssetFolder(const std::string& given);

}  // namespace app
