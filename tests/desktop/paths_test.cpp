// Desktop folders (XDG variables and overrides) and the confined, atomic file helpers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "services/files/confined_files.h"
#include "services/files/xdg_paths.h"
#include "support/temp_folder.h"

using services::ConfinedFiles;
using services::XdgPaths;
namespace fs = std::filesystem;

namespace {

// Sets (or, with nullptr, clears) an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  // Copies the old value, because the storage getenv points to may change with the setenv below.
  // An empty optional means the variable was unset, which the destructor restores differently from
  // an empty value.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

class TempDirTest : public ::testing::Test {
 protected:
  // Must stay above root, which is initialised from it: members are built in the order they are
  // declared.
  const test::TempFolder temp_{"paths"};
  const fs::path root = temp_.path();
};

using PathsTest = TempDirTest;

TEST_F(PathsTest, XdgVariablesChooseTheFolders) {
  ScopedEnv data("XDG_DATA_HOME", (root / "xdata").c_str());
  ScopedEnv cache("XDG_CACHE_HOME", (root / "xcache").c_str());
  ScopedEnv state("XDG_STATE_HOME", (root / "xstate").c_str());
  ScopedEnv home("HOME", (root / "home").c_str());
  XdgPaths paths;
  EXPECT_EQ(paths.persistentDataPath(), (root / "xdata" / "onestroke").string());
  EXPECT_EQ(paths.temporaryCachePath(), (root / "xcache" / "onestroke").string());
  EXPECT_EQ(XdgPaths::StateDir(), root / "xstate" / "onestroke");
}

TEST_F(PathsTest, WithoutXdgVariablesTheHomeFoldersAreUsed) {
  // Unset, empty and relative values all fall back to the home folder.
  for (const char* value : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    ScopedEnv data("XDG_DATA_HOME", value);
    ScopedEnv cache("XDG_CACHE_HOME", value);
    ScopedEnv state("XDG_STATE_HOME", value);
    ScopedEnv home("HOME", (root / "home").c_str());
    XdgPaths paths;
    EXPECT_EQ(XdgPaths::StateDir(), root / "home/.local/state/onestroke");
    EXPECT_EQ(paths.persistentDataPath(), (root / "home/.local/share/onestroke").string())
        << (value ? value : "unset");
    EXPECT_EQ(paths.temporaryCachePath(), (root / "home/.cache/onestroke").string())
        << (value ? value : "unset");
  }
}

TEST_F(PathsTest, ExplicitFoldersWinOverTheEnvironment) {
  ScopedEnv data("XDG_DATA_HOME", (root / "xdata").c_str());
  ScopedEnv cache("XDG_CACHE_HOME", (root / "xcache").c_str());
  XdgPaths both(root / "d/", root / "c");
  EXPECT_EQ(both.persistentDataPath(), (root / "d").string());  // no trailing separator
  EXPECT_EQ(both.temporaryCachePath(), (root / "c").string());
  XdgPaths dataOnly(root / "d");
  EXPECT_EQ(dataOnly.temporaryCachePath(), (root / "xcache" / "onestroke").string());
  XdgPaths under = XdgPaths::Under(root / "run");
  EXPECT_EQ(under.persistentDataPath(), (root / "run").string());
  EXPECT_EQ(under.temporaryCachePath(), (root / "run" / "cache").string());
}

TEST_F(PathsTest, FoldersAreCreatedWhenAskedFor) {
  const fs::perms shared = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
  fs::permissions(root, shared);
  XdgPaths paths(root / "a" / "data", root / "b" / "cache");
  EXPECT_FALSE(fs::exists(paths.dataDir()));
  EXPECT_FALSE(fs::exists(paths.cacheDir()));
  EXPECT_TRUE(fs::is_directory(paths.persistentDataPath()));
  EXPECT_TRUE(fs::is_directory(paths.temporaryCachePath()));
  // Made private, the missing parents too; a folder that was there keeps its mode.
  for (const fs::path& made : {root / "a", root / "a/data", root / "b", root / "b/cache"})
    EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all) << made;
  EXPECT_EQ(fs::status(root).permissions(), shared);
  std::error_code ec;
  std::ofstream(root / "file") << "x";
  services::MakePrivateFolders(root / "file" / "below", ec);
  EXPECT_TRUE(ec);
  services::MakePrivateFolders(root / "file", ec);
  EXPECT_EQ(ec, std::errc::not_a_directory);
}

class FilesTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    paths = std::make_shared<XdgPaths>(root / "data", root / "cache");
    files = std::make_unique<ConfinedFiles>(paths);
    data = paths->persistentDataPath();
    cache = paths->temporaryCachePath();
  }
  static std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Names in a folder, to prove no temporary file is left behind.
  static std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  std::shared_ptr<XdgPaths> paths;
  std::unique_ptr<ConfinedFiles> files;
  std::string data, cache;
};

TEST_F(FilesTest, WriteReadExistsDelete) {
  std::string video = data + "/cacheA7.mp4";
  EXPECT_FALSE(files->Exists(video));
  // The length is needed because the text starts with a NUL: without it the string would end up
  // empty. The six bytes are 00, 01, 'm', 'p', '4' and ff.
  std::string payload("\x00\x01mp4\xff", 6);
  ASSERT_TRUE(files->WriteAllBytes(video, Bytes(payload)));
  EXPECT_TRUE(files->Exists(video));
  EXPECT_EQ(Read(video), payload);
  EXPECT_EQ(files->ReadAllBytes(video), Bytes(payload));
  EXPECT_TRUE(files->Delete(video));
  EXPECT_FALSE(files->Exists(video));
  EXPECT_TRUE(files->Delete(video));  // already gone
}

TEST_F(FilesTest, AWriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  std::string picture = cache + "/shared img.png";
  ASSERT_TRUE(files->WriteAllBytes(picture, Bytes(std::string(10000, 'o'))));
  // Nothing is read from this stream until after the second write. If that write truncated the
  // file in place, the 10000 bytes would be gone; when a new file takes over the name, the open
  // stream keeps the old one.
  std::ifstream reader(picture, std::ios::binary);  // opened before the new write
  ASSERT_TRUE(files->WriteAllBytes(picture, Bytes("new")));
  EXPECT_EQ(Read(picture), "new");
  // The old content is never cut short: a reader that had it open still sees all of it.
  std::string old{std::istreambuf_iterator<char>(reader), {}};
  EXPECT_EQ(old, std::string(10000, 'o'));
  EXPECT_EQ(Names(cache), std::vector<std::string>{"shared img.png"});
}

TEST_F(FilesTest, AnEmptyWriteMakesAnEmptyFile) {
  ASSERT_TRUE(files->WriteAllBytes(data + "/empty", {}));
  EXPECT_TRUE(files->Exists(data + "/empty"));
  // An empty file gives an optional that holds an empty vector, not the nullopt that stands for a
  // failed read.
  EXPECT_EQ(files->ReadAllBytes(data + "/empty"), std::vector<std::uint8_t>{});
}

TEST_F(FilesTest, WriteCreatesMissingFolders) {
  ASSERT_TRUE(files->WriteAllBytes(data + "/videos/deep/v.mp4", Bytes("v")));
  EXPECT_EQ(Read(data + "/videos/deep/v.mp4"), "v");
}

TEST_F(FilesTest, AFailedWriteKeepsTheOldContentAndCleansUp) {
  // The inner folder shows afterwards that the failed write removed nothing below the path it was
  // asked to replace.
  fs::create_directories(data + "/taken/inner");
  engine::ScopedLogCapture log;
  EXPECT_FALSE(files->WriteAllBytes(data + "/taken", Bytes("x")));  // a folder is in the way
  EXPECT_TRUE(log->Contains("File write failed: " + data + "/taken"));
  EXPECT_TRUE(fs::is_directory(data + "/taken/inner"));
  // Any temporary file left in the data folder would appear here as a second name.
  EXPECT_EQ(Names(data), std::vector<std::string>{"taken"});
}

TEST_F(FilesTest, FoldersAndFifosAreNotFiles) {
  fs::create_directories(data + "/dir");
  ASSERT_EQ(::mkfifo((data + "/fifo").c_str(), 0644), 0);
  for (const std::string name : {"dir", "fifo"}) {
    SCOPED_TRACE(name);
    const std::string path = data + "/" + name;
    const fs::file_type type = fs::symlink_status(path).type();
    engine::ScopedLogCapture log;
    EXPECT_FALSE(files->Exists(path));
    EXPECT_EQ(files->ReadAllBytes(path), std::nullopt);  // not blocked by the FIFO
    EXPECT_TRUE(log->Contains("File read failed: " + path + ": is not a regular file"));
    EXPECT_FALSE(files->WriteAllBytes(path, Bytes("x")));
    EXPECT_TRUE(log->Contains("File write failed: " + path + ": is not a regular file"));
    EXPECT_EQ(fs::symlink_status(path).type(), type);
  }
  EXPECT_FALSE(files->Delete(data + "/dir"));
  EXPECT_TRUE(fs::is_directory(data + "/dir"));
}

TEST_F(FilesTest, ReadingAMissingFileGivesNothingAndAnErrorLine) {
  engine::ScopedLogCapture log;
  EXPECT_EQ(files->ReadAllBytes(data + "/none"), std::nullopt);
  EXPECT_TRUE(log->Contains("File read failed: " + data + "/none"));
}

TEST_F(FilesTest, PathsOutsideTheGamesFoldersAreRefused) {
  fs::path outside = root / "outside.txt";
  std::ofstream(outside) << "keep";
  // Through this link, data/link/outside.txt leads to root/outside.txt with no ".." in it, so only
  // resolving the link reveals that the path leaves the data folder.
  fs::create_symlink(root, fs::path(data) / "link");
  for (const std::string& path :
       {outside.string(), data + "/../outside.txt", data + "/sub/../../outside.txt",
        data + "/link/outside.txt", data, cache + "/..", std::string("relative.txt")}) {
    // A new capture for each path, so that the count below covers this path's calls only.
    engine::ScopedLogCapture log;
    EXPECT_FALSE(files->WriteAllBytes(path, Bytes("overwritten"))) << path;
    EXPECT_FALSE(files->Delete(path)) << path;
    EXPECT_FALSE(files->Exists(path)) << path;
    EXPECT_EQ(files->ReadAllBytes(path), std::nullopt) << path;
    // One line for each of the four calls above, naming the path as the caller wrote it and not in
    // a resolved form.
    EXPECT_EQ(log->Count("refused outside the game's folders: " + path), 4u) << path;
  }
  EXPECT_EQ(Read(outside), "keep");
  // A relative path would be taken from the current folder, so that is where a stray write would
  // have landed.
  EXPECT_FALSE(fs::exists(fs::current_path() / "relative.txt"));
}

}  // namespace
