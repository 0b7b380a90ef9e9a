// The desktop share sheet: the picture kept under a new name in the pictures folder, the viewer
// started without a shell, a missing or failing viewer logged, and the pictures folder found
// from the XDG user directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "backends/desktop/share/desktop_share_sheet.h"
#include "engine/core/log.h"
#include "support/file_size_limit.h"
#include "support/odd_files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using backends::desktop::DesktopShareSheet;
using backends::desktop::ShareSheetSettings;

// Tests DesktopShareSheet against real files and a real child process. The fixture puts a picture
// under a temporary root, a test passes its path to Share, and the outcome is read from the
// pictures folder, lastKept(), the captured log and the "seen" file that the fake viewer script
// writes. The viewer is a separate process, so ReapViewers(true) comes between Share and a check
// of what the viewer did. The last test leaves the sheet aside and checks how the pictures folder
// is found.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Makes the parent folders first, so a test may name a path in a folder that does not exist yet;
// an existing file is replaced, which gives a later share a newer picture.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A missing folder gives an empty list, because directory_iterator would throw on it. The order of
// entries is unspecified, so the tests rely on the count alone.
std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  if (fs::exists(folder))
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  return files;
}

// An environment variable set for one test and restored after it.
class ScopedEnv {
 public:
  // Only the pointer to the name is kept, so the name must outlive the object, as a literal does.
  // The old value is copied before setenv, which may invalidate the text getenv returned.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // An unset variable is not the same as an empty one: the empty optional makes it unset again.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class ShareSheetTest : public ::testing::Test {
 protected:
  void SetUp() override { Write(picture_, "\x89PNG picture bytes"); }

  // A viewer that writes how many arguments it got and each one on a line, then exits with
  // `status`.
  std::string FakeViewer(int status = 0) {
    const fs::path script = root_ / "viewer.sh";
    Write(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + (root_ / "seen").string() +
                      "'\nexit " + std::to_string(status) + "\n");
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
  }
  std::string Seen() const { return Read(root_ / "seen"); }

  platform::ShareContent Content() const {
    return {picture_.string(), "", "Get for free now!", "Varello would be proud of you!", "No War"};
  }

  engine::ScopedLogCapture log;
  // Members are built in the order declared: root_ needs temp_, and picture_ needs root_.
  const test::TempFolder temp_{"share_sheet"};
  const fs::path root_ = temp_.path();
  const fs::path picture_ = root_ / "cache" / "shared img.png";
};

TEST_F(ShareSheetTest, EachShareKeepsItsOwnCopyAndShowsItInTheViewer) {
  const fs::path pictures = root_ / "Pictures";
  DesktopShareSheet sheet({pictures, FakeViewer()});
  sheet.Share(Content());
  const fs::path first = sheet.lastKept();
  sheet.ReapViewers(true);
  EXPECT_EQ(Seen(), "1\n" + first.string() + "\n") << "the kept copy, as the one argument";

  Write(picture_, "a newer picture");
  sheet.Share(Content());
  const fs::path second = sheet.lastKept();
  sheet.ReapViewers(true);

  ASSERT_EQ(FilesIn(pictures).size(), 2u) << "an earlier picture is never overwritten";
  EXPECT_NE(first, second);
  EXPECT_EQ(first.parent_path(), pictures);
  EXPECT_EQ(first.extension(), ".png");
  EXPECT_EQ(Read(first), "\x89PNG picture bytes");
  EXPECT_EQ(Read(second), "a newer picture");
  EXPECT_EQ(Seen(), "1\n" + second.string() + "\n");
  EXPECT_EQ(log->Count("subject \"Get for free now!\", text \"Varello would be proud of you!\""),
            2u);
  EXPECT_TRUE(log->Contains("\"No War\""));
  EXPECT_FALSE(log->Contains("ended with status"));
}

// A folder name full of what a shell would act on reaches the viewer untouched.
TEST_F(ShareSheetTest, TheViewerIsStartedWithoutAShell) {
  // Given this name unquoted, a shell would run touch for the $(...) and the backticks and split
  // the text at spaces, ; and &.
  const fs::path pictures = root_ / "my $(touch pwned) pictures; `touch pwned2` & 'x'";
  DesktopShareSheet sheet({pictures, FakeViewer()});
  sheet.Share(Content());
  sheet.ReapViewers(true);
  ASSERT_FALSE(sheet.lastKept().empty());
  EXPECT_EQ(Seen(), "1\n" + sheet.lastKept().string() + "\n");
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists("pwned2"));
  EXPECT_FALSE(fs::exists(root_ / "pwned"));
}

// The viewer is a std::string because one case builds its path at run time; a plain pointer into
// that temporary would dangle.
struct ViewerFault {
  const char* name;
  std::string viewer;  // "" for the fake viewer that fails
  const char* logged;
};

TEST_F(ShareSheetTest, AMissingOrFailingViewerIsLoggedAndThePictureStays) {
  for (const ViewerFault& fault :
       {ViewerFault{"not on the path", "no-such-picture-viewer-here", "could not be started"},
        ViewerFault{"no such file", (root_ / "none" / "viewer").string(), "could not be started"},
        ViewerFault{"fails", "", "ended with status 4"}}) {
    SCOPED_TRACE(fault.name);
    // Two cases expect the same message, so a line left from the first must not satisfy the
    // second.
    log->Clear();
    // An empty viewer in the settings means none at all, so here it is swapped for the script that
    // ends with status 4.
    DesktopShareSheet sheet(
        {root_ / fault.name, fault.viewer.empty() ? FakeViewer(4) : fault.viewer});
    sheet.Share(Content());
    sheet.ReapViewers(true);
    EXPECT_TRUE(log->Contains(fault.logged));
    ASSERT_FALSE(sheet.lastKept().empty());
    EXPECT_TRUE(fs::is_regular_file(sheet.lastKept()));
  }
}

TEST_F(ShareSheetTest, WithoutAViewerThePictureIsOnlyKept) {
  DesktopShareSheet sheet({root_ / "Pictures", ""});
  sheet.Share(Content());
  EXPECT_EQ(FilesIn(root_ / "Pictures").size(), 1u);
  EXPECT_TRUE(log->Contains("no picture viewer in this run"));
}

TEST_F(ShareSheetTest, NothingToShareKeepsNothing) {
  DesktopShareSheet sheet({root_ / "Pictures", FakeViewer()});
  platform::ShareContent content = Content();
  content.filePath = (root_ / "cache" / "missing.png").string();
  sheet.Share(content);
  content.filePath = root_.string();  // a folder is no file
  sheet.Share(content);
  sheet.ReapViewers(true);
  EXPECT_EQ(log->Count("there is no file to share"), 2u);
  EXPECT_TRUE(sheet.lastKept().empty());
  EXPECT_TRUE(FilesIn(root_ / "Pictures").empty());
  EXPECT_FALSE(fs::exists(root_ / "seen")) << "no viewer was started";
}

TEST_F(ShareSheetTest, ACopyCutShortByAFullDiskIsLoggedAndLeavesNothing) {
  // 4000 bytes against a limit of 1000: the copy can begin but not finish.
  Write(picture_, std::string(4000, 'p'));
  DesktopShareSheet sheet({root_ / "Pictures", FakeViewer()});
  sheet.ReapViewers(true);
  fs::create_directories(root_ / "Pictures");
  {
    // The limit holds for the whole process, so it is lifted before the checks run.
    testing_support::ScopedFileSizeLimit full(1000);
    sheet.Share(Content());
  }
  sheet.ReapViewers(true);
  EXPECT_TRUE(log->Contains("the picture cannot be kept as"));
  EXPECT_TRUE(sheet.lastKept().empty());
  EXPECT_TRUE(FilesIn(root_ / "Pictures").empty());
  EXPECT_FALSE(fs::exists(root_ / "seen")) << "no viewer was started";
}

TEST_F(ShareSheetTest, APicturesFolderThatCannotBeMadeIsLogged) {
  // No folder can be made below a regular file, whatever the user's permissions.
  Write(root_ / "blocked", "a file where the folder should be");
  DesktopShareSheet sheet({root_ / "blocked" / "Pictures", FakeViewer()});
  sheet.Share(Content());
  EXPECT_TRUE(log->Contains("the pictures folder cannot be made"));
  EXPECT_TRUE(sheet.lastKept().empty());
}

// The player's pictures folder is shared with other programs: at start only the game's own
// unfinished pictures go, never another program's temporary file, however it is named.
TEST_F(ShareSheetTest, OnlyTheGamesUnfinishedPicturesAreRemovedFromThePlayersFolder) {
  const fs::path folder = root_ / "Pictures";
  // Both names start with a dot and the game's prefix and go on after .png. Of the names in the
  // next list, two have the same endings but another prefix, and the third is a finished picture,
  // with no leading dot and nothing after .png.
  const fs::path ours[] = {folder / ".onestroke-20270101-120000.png.tmp-Ab3dE6",
                           folder / ".onestroke-20270101-120000.png.Xy12Zw"};
  const fs::path theirs[] = {folder / ".holiday.jpg.tmp-Ab3dE6", folder / ".scan.png.Xy12Zw",
                             folder / "onestroke-20270101-120000.png"};
  for (const fs::path& file : ours) Write(file, "left by a kill");
  for (const fs::path& file : theirs) Write(file, "another program's");
  DesktopShareSheet({folder, ""}).RemoveUnfinishedPictures();
  for (const fs::path& file : ours) EXPECT_FALSE(fs::exists(file)) << file;
  for (const fs::path& file : theirs) EXPECT_TRUE(fs::exists(file)) << file;
}

// The game's own pictures folder with a link, a file or a FIFO in its place: nothing is kept,
// nothing written or removed through it, and what is there stays.
TEST_F(ShareSheetTest, AnOwnPicturesFolderIsUsedOnlyWhenItIsARealFolder) {
  for (const test::OddFile& odd : test::OddFolders()) {
    SCOPED_TRACE(odd.name);
    const fs::path folder = root_ / test::CaseName(odd.name);
    odd.make(folder);
    // is_directory follows links, so this holds for the link to a folder alone, and the file lands
    // in its target.
    if (fs::is_directory(folder)) Write(folder / ".onestroke-1.png.abcdef", "left by a kill");
    DesktopShareSheet sheet({folder, "", true});
    sheet.RemoveUnfinishedPictures();
    sheet.Share(Content());
    EXPECT_TRUE(log->Contains("the pictures folder cannot be made: " + folder.string() +
                              ": is not a real folder"));
    EXPECT_TRUE(sheet.lastKept().empty());
    // symlink_status looks at the link itself, so a link replaced by a real folder would show.
    EXPECT_EQ(fs::symlink_status(folder).type(), odd.type);
    if (const fs::path target = folder.string() + ".target"; fs::exists(target)) {
      // One file proves two things: the leftover was not removed through the link, and no picture
      // was added.
      EXPECT_EQ(FilesIn(target).size(), 1u) << "only what was there";
    }
  }
}

struct FolderCase {
  const char* name;
  const char* userDirs;  // nullptr: no user-dirs.dirs file
  std::string expected;  // under HOME unless absolute
};

TEST_F(ShareSheetTest, ThePicturesFolderComesFromTheUserDirectories) {
  const fs::path home = root_ / "home";
  ScopedEnv homeEnv("HOME", home.string());
  ScopedEnv configEnv("XDG_CONFIG_HOME", (root_ / "config").string());
  for (const FolderCase& c : {
           FolderCase{"no file", nullptr, "Pictures"},
           FolderCase{"under home", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Bilder"},
           FolderCase{"absolute", "# comment\nXDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
           FolderCase{"other keys only", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "Pictures"},
           FolderCase{"relative is ignored", "XDG_PICTURES_DIR=\"pics\"\n", "Pictures"},
           FolderCase{"home itself is ignored", "XDG_PICTURES_DIR=\"$HOME/\"\n", "Pictures"},
       }) {
    SCOPED_TRACE(c.name);
    // Each case starts with no settings file, so an earlier case's file cannot answer for one that
    // has none.
    fs::remove_all(root_ / "config");
    if (c.userDirs) Write(root_ / "config" / "user-dirs.dirs", c.userDirs);
    // "Bilder" becomes home/Bilder under the temporary root, while /srv/pics stays as it is. Only
    // the paths are compared, so neither folder needs to exist.
    const fs::path expected =
        c.expected.starts_with('/') ? fs::path(c.expected) : home / c.expected;
    EXPECT_EQ(backends::desktop::UserPicturesFolder(), expected);
  }
}

}  // namespace
