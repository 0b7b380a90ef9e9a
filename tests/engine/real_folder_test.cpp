// MakeRealFolder: a missing folder is made with its parents, a real one taken as it is, and
// anything else in its place (a link to a folder too) refused and left exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/storage/real_folder.h"
#include "support/case_name.h"
#include "support/odd_files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(RealFolderTest, MadeOrTakenWhenRealRefusedOtherwise) {
  const test::TempFolder temp{"real_folder"};
  EXPECT_FALSE(engine::MakeRealFolder(temp.path() / "a" / "b"));
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(temp.path() / "a" / "b")));
  EXPECT_FALSE(engine::MakeRealFolder(temp.path() / "a" / "b")) << "a real folder, taken again";
  for (const test::OddFile& odd : test::OddFolders()) {
    SCOPED_TRACE(odd.name);
    const fs::path at = temp.path() / test::CaseName(odd.name);
    odd.make(at);
    for (const fs::path& asked : {at, at / ""}) {  // a trailing '/' looks through no link either
      const std::error_code error = engine::MakeRealFolder(asked);
      EXPECT_EQ(error, engine::NotRealFolderError());
      EXPECT_EQ(error.message(), "is not a real folder");
    }
    EXPECT_EQ(fs::symlink_status(at).type(), odd.type);
  }
}

}  // namespace
