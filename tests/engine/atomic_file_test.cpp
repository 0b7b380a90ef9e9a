// Whole-file writes by rename: only a regular file is ever replaced, and what a killed run left
// half-written is cleared at the next start while a write under way is left alone.
#include "engine/storage/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/regular_file.h"
#include "support/odd_files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kBytes = {'n', 'e', 'w'};

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  const test::TempFolder temp_{"atomic_file_test"};
  const fs::path dir_ = temp_.path();
};

TEST_F(AtomicFileTest, ARegularFileIsReplacedAndNothingStaysBeside) {
  std::ofstream(dir_ / "file") << "old";
  ASSERT_FALSE(engine::WriteFileAtomically(dir_ / "file", kBytes));
  std::error_code error;
  EXPECT_EQ(engine::ReadRegularFile(dir_ / "file", error), "new");
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"file"});
}

// A FIFO, a folder, a link (to a device or to a file): refused, and left exactly as it was.
TEST_F(AtomicFileTest, AnythingButARegularFileAtThePathIsRefusedAndLeftAlone) {
  std::ofstream(dir_ / "elsewhere") << "keep";
  std::vector<test::OddFile> cases = test::OddFiles();
  cases.push_back({"link to a file", fs::file_type::symlink, [](const fs::path& at) {
                     fs::create_symlink(at.parent_path() / "elsewhere", at);
                   }});
  for (const test::OddFile& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = dir_ / "target";
    fs::remove_all(target);
    c.make(target);
    EXPECT_EQ(engine::CheckReplaceable(target), engine::NotRegularFileError());
    std::error_code error = engine::WriteFileAtomically(target, kBytes);
    EXPECT_EQ(error, engine::NotRegularFileError());
    EXPECT_EQ(error.message(), "is not a regular file");
    EXPECT_EQ(fs::symlink_status(target).type(), c.type);
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"elsewhere", "target"}));
  }
  std::error_code error;
  EXPECT_EQ(engine::ReadRegularFile(dir_ / "elsewhere", error), "keep");
}

TEST_F(AtomicFileTest, ReadingTakesOnlyRegularFiles) {
  for (const test::OddFile& c : test::OddFiles()) {
    SCOPED_TRACE(c.name);
    c.make(dir_ / c.name);
    std::error_code error;
    EXPECT_EQ(engine::ReadRegularFile(dir_ / c.name, error), std::nullopt);  // and no hang
    EXPECT_EQ(error, engine::NotRegularFileError());
  }
  std::error_code error;
  EXPECT_EQ(engine::ReadRegularFile(dir_ / "missing", error), std::nullopt);
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}
TEST_F(AtomicFileTest, AtStartTheLeftoversOfKilledWritesGoAndWritesUnderWayStay) {
  auto make = [&](const std::string& name) { std::ofstream(dir_ / name) << "part"; };
  make(".prefs.json.tmp-a1B2c3");  // a killed run's: no one holds it
  make(".held.png.tmp-Zz9Yy8");    // a write under way holds its lock
  make("old.png.tmp-140234");      // an older version's, named by the caller
  make("kept.png");                // finished files
  make(".hidden");                 //
  make("notes.tmp-abcdef");        // not hidden: not a temporary file of the write
  fs::create_directory(dir_ / ".dir.tmp-qwerty");
  int held = ::open((dir_ / ".held.png.tmp-Zz9Yy8").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

  engine::ScopedLogCapture log;
  engine::RemoveStaleTemporaryFiles(
      dir_, [](const std::string& name) { return name.find(".png.tmp-") != std::string::npos; });
  ::close(held);
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{".dir.tmp-qwerty", ".held.png.tmp-Zz9Yy8",
                                                   ".hidden", "kept.png", "notes.tmp-abcdef"}));
  EXPECT_TRUE(log->Contains("Removed an unfinished file a stopped run left: " +
                            (dir_ / ".prefs.json.tmp-a1B2c3").string()));
  EXPECT_EQ(log->lines().size(), 2u);
}

}  // namespace
