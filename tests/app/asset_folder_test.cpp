// Where the assets are looked for: the given folder, the installed share folder beside the
// program, the source tree for a program in its build tree, and nothing else.
#include "app/asset_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Checks how the asset folder is chosen and how an incomplete one is described, on a small tree
// inside a temporary folder. SetUp makes an installed program with its share folder, a bare one
// without, and a build tree. From combines a program path with the fixed build and source paths,
// and the table compares the choice for each.
class AssetFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "installed/usr/bin");
    fs::create_directories(root_ / "installed/usr/share/onestroke");
    fs::create_directories(root_ / "bare/bin");
    fs::create_directories(root_ / "build/tests");
  }

  app::AssetLocations From(const fs::path& executable, const fs::path& given = {}) {
    // Filled by position: given folder, program, build tree, source assets. The source folder is
    // not created by SetUp, yet the table expects it, so that path is returned without a look at
    // the disk.
    return {given, executable, root_ / "build", root_ / "source/assets"};
  }

  // Must stay above root_, which is initialised from it.
  const test::TempFolder temp_{"asset_folder_test"};
  const fs::path root_ = temp_.path();
};

TEST_F(AssetFolderTest, EachPlaceInItsOrder) {
  // The "build-other" row guards the comparison: as text its path begins with that of "build", but
  // its folder is a different one, so the source tree must not be chosen.
  struct Case {
    const char* name;
    app::AssetLocations where;
    fs::path expected;
  } cases[] = {
      {"the given folder first", From(root_ / "installed/usr/bin/onestroke", "/given"), "/given"},
      {"beside an installed program", From(root_ / "installed/usr/bin/onestroke"),
       root_ / "installed/usr/share/onestroke"},
      {"the source tree for a build-tree program", From(root_ / "build/tests/test_app"),
       root_ / "source/assets"},
      {"the build tree by path components, not by prefix",
       From(root_ / "build-other/onestroke"),
       {}},
      {"nothing for a program elsewhere", From(root_ / "bare/bin/onestroke"), {}},
      {"nothing without a known program", From({}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::ChooseAssetFolder(c.where), c.expected);
  }
}

TEST_F(AssetFolderTest, MissingPiecesAreNamed) {
  fs::path folder = root_ / "assets";
  fs::create_directories(folder / "Levels");
  fs::create_directories(folder / "ui");
  EXPECT_EQ(app::MissingAssets(folder),
            "the level templates (Levels/Level_1.json) and the UI art (ui/btn_play.svg)");
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // next check. Its content hardly matters: an empty object is enough for the piece to count as
  // present.
  std::ofstream(folder / "Levels/Level_1.json") << "{}";
  EXPECT_EQ(app::MissingAssets(folder), "the UI art (ui/btn_play.svg)");
  std::ofstream(folder / "ui/btn_play.svg") << "<svg/>";
  EXPECT_EQ(app::MissingAssets(folder), "");
  EXPECT_EQ(app::MissingAssets(GAME_TEST_ASSET_DIR), "");  // the game's own assets are complete
}

}  // namespace
