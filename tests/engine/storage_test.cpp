// The preference store: values by key, durability, and recovery from a file that is not a store.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/prefs.h"
#include "support/temp_folder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Exercises the preference store against real files in a temporary folder, with raw SQLite
// connections and forked processes as outside witnesses. Most tests open a store, write by key and
// read back, through the same store or through a second one that sees only what was committed. The
// damage tests first make an unusable file, then check that Open moves it aside unchanged and
// starts a fresh store, while a file that is merely locked must stay where it is. The last tests
// cover stores in memory and the static Prefs calls, whose installed store is shared state that
// each test clears when it ends.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the function returns.
void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The files next to the store whose names start with "<store>.corrupt-".
std::vector<fs::path> MovedAside(const fs::path& file) {
  std::vector<fs::path> out;
  std::string prefix = file.filename().string() + ".corrupt-";
  for (const auto& e : fs::directory_iterator(file.parent_path())) {
    std::string name = e.path().filename().string();
    // rfind with position 0 matches the prefix only at the start of the name. Log and
    // shared-memory companions are left out, so each store moved aside counts once.
    if (name.rfind(prefix, 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos)
      out.push_back(e.path());
  }
  // Directory iteration has no specified order, so the result is sorted to make it repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

class StoreFileTest : public ::testing::Test {
 protected:
  // Must stay the first member: dir and file are initialised from it, in the order of declaration.
  const test::TempFolder temp_{"prefs"};
  const fs::path dir = temp_.path();
  const fs::path file = dir / "prefs.db";
};

using StoreTest = StoreFileTest;

TEST_F(StoreTest, IntegersRoundTrip) {
  auto store = PreferenceStore::Open(file);
  for (int32_t v : {0, 1, -1, 140, INT32_MIN, INT32_MAX}) {
    EXPECT_TRUE(store->SetInt("n", v));
    // The default of 7 is not among the values written, so a failed read cannot pass for a
    // successful one.
    EXPECT_EQ(store->GetInt("n", 7), v);
  }
}

TEST_F(StoreTest, StringsRoundTripByteForByte) {
  auto store = PreferenceStore::Open(file);
  // The length of 10 in the nul case is needed because a string built from a bare literal would
  // stop at the zero byte: 3 letters, the zero, 6 letters. The quoted SQL must come back as plain
  // text, and the value of 100000 characters tests a large one.
  const std::string cases[] = {"",
                               "plain",
                               "Connect Internet!",
                               "ünïcødé ✓",
                               std::string("nul\0inside", 10),
                               "'); DROP TABLE prefs; --",
                               std::string(100000, 'x'),
                               R"({"ID":"a","GameUrl":"https://x/?a=1&b=2","videoUrl":"v"})"};
  for (const std::string& v : cases) {
    EXPECT_TRUE(store->SetString("s", v));
    EXPECT_EQ(store->GetString("s", "default"), v);
  }
  // An empty value is a value, not an absence.
  store->SetString("empty", "");
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("empty", "default"), "");
}

TEST_F(StoreTest, KeysAreExactAndCaseSensitive) {
  auto store = PreferenceStore::Open(file);
  store->SetInt("SoundKey", 1);
  store->SetInt("soundkey", 2);
  store->SetInt("adsInfor1", 3);
  // A key that would end a quoted SQL string must be stored as text; the other keys are still read
  // back after it.
  store->SetInt("'; DELETE FROM prefs; --", 4);
  store->SetInt("", 5);
  EXPECT_EQ(store->GetInt("SoundKey"), 1);
  EXPECT_EQ(store->GetInt("soundkey"), 2);
  EXPECT_EQ(store->GetInt("adsInfor1"), 3);
  EXPECT_EQ(store->GetInt("'; DELETE FROM prefs; --"), 4);
  EXPECT_EQ(store->GetInt(""), 5);
  // One character shorter and one longer than the stored adsInfor1, so a match by prefix in either
  // direction would be caught.
  EXPECT_FALSE(store->HasKey("adsInfor"));
  EXPECT_FALSE(store->HasKey("adsInfor10"));
}

TEST_F(StoreTest, AbsentOrOtherTypeGivesTheDefault) {
  auto store = PreferenceStore::Open(file);
  EXPECT_EQ(store->GetInt("none", 9), 9);
  EXPECT_EQ(store->GetString("none", "d"), "d");
  store->SetString("text", "12");
  // Text that looks like a number is not converted: the stored "12" gives the default of -3, not
  // 12.
  EXPECT_EQ(store->GetInt("text", -3), -3);
  store->SetInt("number", 12);
  EXPECT_EQ(store->GetString("number", "d"), "d");
  store->SetString("number", "now text");  // a write replaces the value and its type
  EXPECT_EQ(store->GetInt("number", -1), -1);
  EXPECT_EQ(store->GetString("number"), "now text");
}

TEST_F(StoreTest, HasAndDelete) {
  auto store = PreferenceStore::Open(file);
  EXPECT_FALSE(store->HasKey("k"));
  // The stored value is 0, so HasKey must look for the entry and not for a nonzero value.
  store->SetInt("k", 0);
  EXPECT_TRUE(store->HasKey("k"));
  EXPECT_TRUE(store->DeleteKey("k"));
  EXPECT_FALSE(store->HasKey("k"));
  EXPECT_EQ(store->GetInt("k", 5), 5);
  // True means that the delete succeeded, not that there was something to delete.
  EXPECT_TRUE(store->DeleteKey("never there"));
  store->SetInt("a", 1);
  store->SetString("b", "2");
  EXPECT_TRUE(store->DeleteAll());
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_FALSE(store->HasKey("b"));
}

TEST_F(StoreTest, ValuesPersistAcrossReopen) {
  {
    // The inner scope closes this store before the file is opened again, so the values below can
    // come only from disk.
    auto store = PreferenceStore::Open(file);
    store->SetInt("CurrentLevelKey", 37);
    store->SetString("adsInfor0", "{\"ID\":\"x\"}");
    store->SetInt("gone", 1);
    store->DeleteKey("gone");
  }
  auto store = PreferenceStore::Open(file);
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(store->GetInt("CurrentLevelKey"), 37);
  EXPECT_EQ(store->GetString("adsInfor0"), "{\"ID\":\"x\"}");
  EXPECT_FALSE(store->HasKey("gone"));
}

TEST_F(StoreTest, EveryWriteSurvivesAProcessThatDiesWithoutClosing) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Opened after the fork, in the child only, because an SQLite connection must not be carried
    // from one process into another.
    auto store = PreferenceStore::Open(file);
    store->SetInt("BiggestPlayLevelKey", 12);
    store->SetString("adsInfor3", "kept");
    store->SetInt("BiggestPlayLevelKey", 13);
    _exit(0);  // no destructor, no flush, no close
  }
  int status = 0;
  waitpid(child, &status, 0);
  // False if a signal killed the child, so a crash is not taken for the planned exit.
  ASSERT_TRUE(WIFEXITED(status));
  auto store = PreferenceStore::Open(file);
  EXPECT_EQ(store->GetInt("BiggestPlayLevelKey"), 13);
  EXPECT_EQ(store->GetString("adsInfor3"), "kept");
}

TEST_F(StoreTest, WritesThatBelongTogetherAreCommittedTogetherOrNotAtAll) {
  auto store = PreferenceStore::Open(file);
  auto reader = PreferenceStore::Open(file);  // another connection: what a new run would read
  store->SetInt("BiggestPlayLevelKey", 4);
  store->SetInt("CurrentLevelKey", 4);

  EXPECT_TRUE(store->Transaction([&] {
    // The value goes from 4 to 5 inside the transaction: store reads 5 at once, while reader still
    // reads 4 until the outer call commits.
    store->SetInt("BiggestPlayLevelKey", 5);
    EXPECT_EQ(store->GetInt("BiggestPlayLevelKey"), 5);  // the transaction reads its own writes
    EXPECT_EQ(reader->GetInt("BiggestPlayLevelKey"), 4) << "visible before the commit";
    // The inner call must not commit when it returns, or reader would see 5 here while the outer
    // transaction could still fail.
    EXPECT_TRUE(store->Transaction([&] { store->SetInt("CurrentLevelKey", 5); }));  // joins
    EXPECT_EQ(reader->GetInt("CurrentLevelKey"), 4) << "a nested call committed on its own";
  }));
  EXPECT_EQ(reader->GetInt("BiggestPlayLevelKey"), 5);
  EXPECT_EQ(reader->GetInt("CurrentLevelKey"), 5);

  // Cut short by a failure: nothing of it stays, and the store goes on.
  EXPECT_THROW(store->Transaction([&] {
    // The exception must undo this write and still reach the caller, so the level stays 5.
    store->SetInt("BiggestPlayLevelKey", 6);
    throw std::runtime_error("interrupted");
  }),
               std::runtime_error);
  EXPECT_EQ(store->GetInt("BiggestPlayLevelKey"), 5);
  EXPECT_TRUE(store->SetInt("SoundKey", 0));
  // Shows that the failed transaction was really closed: had it stayed open, this write would be
  // uncommitted and reader would return its default of 1.
  EXPECT_EQ(reader->GetInt("SoundKey", 1), 0);

  // Cut short by the process dying in the middle.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens its own connection and leaves the two inherited ones alone, since SQLite
    // connections must not be used across a fork.
    auto own = PreferenceStore::Open(file);
    own->Transaction([&] {
      own->SetInt("BiggestPlayLevelKey", 7);
      // Exits inside the callback, before any commit. Exit code 0 therefore proves that the
      // process ended in mid-transaction; a Transaction that returned would lead to code 1.
      _exit(0);
    });
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(PreferenceStore::Open(file)->GetInt("BiggestPlayLevelKey"), 5);
}

TEST_F(StoreTest, FlushMovesTheLogIntoTheDatabaseFile) {
  auto store = PreferenceStore::Open(file);
  for (int i = 0; i < 50; ++i) store->SetInt("k" + std::to_string(i), i);
  ASSERT_TRUE(fs::exists(file.string() + "-wal"));
  // The log must hold something before the flush, or the check for size 0 after it would prove
  // nothing.
  EXPECT_GT(fs::file_size(file.string() + "-wal"), 0u);
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(fs::file_size(file.string() + "-wal"), 0u);
  // The database file alone now holds every value.
  sqlite3* db = nullptr;
  // A separate read-only connection; with the log emptied, the 50 rows it counts must come from
  // the database file.
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 50);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(StoreTest, CreatesMissingFolders) {
  fs::path deep = dir / "a" / "b" / "prefs.db";
  auto store = PreferenceStore::Open(deep);
  EXPECT_TRUE(store->SetInt("k", 1));
  EXPECT_TRUE(fs::is_regular_file(deep));
}

// Ways a store file can be unusable, each made in `file`.
struct Damage {
  // Becomes the suffix of the test name, so it must be unique and made of letters and digits.
  const char* name;
  void (*make)(const fs::path& file);
};

// The bytes follow a fixed formula, so each run makes the same file: it starts 0, 138, 25, and no
// value exceeds 250.
void GarbageBytes(const fs::path& file) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919) % 251);
  WriteFile(file, bytes);
}

// 400 values of 300 bytes fill many pages. The store is closed before the cut, so its data is in
// the main file; the half that remains still begins like a database, and the damage lies in the
// missing pages.
void TruncatedDatabase(const fs::path& file) {
  {
    auto store = PreferenceStore::Open(file);
    for (int i = 0; i < 400; ++i)
      store->SetString("key" + std::to_string(i), std::string(300, 'v'));
  }
  fs::resize_file(file, fs::file_size(file) / 2);
}

// At 1000 bytes the file keeps SQLite's 100-byte header but, with the default page size of 4096,
// not the whole first page.
void TruncatedInsideTheFirstPage(const fs::path& file) {
  {
    auto store = PreferenceStore::Open(file);
    store->SetInt("CurrentLevelKey", 9);
  }
  fs::resize_file(file, 1000);
}

// The nested file lets the test check that a folder is moved with everything in it.
void DirectoryAtPath(const fs::path& file) {
  fs::create_directories(file / "inside");
  WriteFile(file / "inside" / "note.txt", "keep me");
}

void LinkToDevNull(const fs::path& file) { fs::create_symlink("/dev/null", file); }

void Fifo(const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }

// A sound SQLite database whose prefs table has other columns, so finding a table of that name is
// not enough to accept the file.
void ForeignDatabase(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('a', 'b')",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

class DamagedStoreTest : public StoreFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsMovedAsideAndAFreshStoreStarts) {
  GetParam().make(file);
  const fs::file_type type = fs::symlink_status(file).type();
  bool wasDirectory = type == fs::file_type::directory;
  std::string original = type == fs::file_type::regular ? ReadFile(file) : "";

  ScopedLogCapture log;
  auto store = PreferenceStore::Open(file);
  ASSERT_EQ(log->lines().size(), 1u);
  EXPECT_EQ(log->lines()[0].level, LogLevel::Error);
  EXPECT_NE(log->lines()[0].text.find("Preference store " + file.string() + " is unusable ("),
            std::string::npos)
      << log->lines()[0].text;
  EXPECT_NE(log->lines()[0].text.find("moved it aside to " + file.string() + ".corrupt-"),
            std::string::npos);

  // The damaged file is kept as it was, under a new name.
  auto aside = MovedAside(file);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(fs::symlink_status(aside[0]).type(), type);
  if (wasDirectory) {
    EXPECT_EQ(ReadFile(aside[0] / "inside" / "note.txt"), "keep me");
  } else if (type == fs::file_type::regular) {
    EXPECT_TRUE(ReadFile(aside[0]) == original) << "the moved file differs from the damaged one";
  }
  EXPECT_FALSE(fs::exists("/dev/null-journal"));

  // A fresh, durable store is in its place.
  EXPECT_TRUE(store->persistent());
  EXPECT_FALSE(store->HasKey("key1"));
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_TRUE(store->SetInt("CurrentLevelKey", 2));
  store.reset();
  EXPECT_EQ(PreferenceStore::Open(file)->GetInt("CurrentLevelKey"), 2);
}

TEST_P(DamagedStoreTest, ASecondDamagedFileNeverOverwritesTheFirst) {
  GetParam().make(file);
  {
    ScopedLogCapture log;
    PreferenceStore::Open(file);
  }
  auto first = MovedAside(file);
  ASSERT_EQ(first.size(), 1u);
  std::string firstBytes =
      fs::is_regular_file(fs::symlink_status(first[0])) ? ReadFile(first[0]) : "";

  fs::remove_all(file);
  fs::remove(file.string() + "-wal");
  fs::remove(file.string() + "-shm");
  GarbageBytes(file);
  WriteFile(file, ReadFile(file) + "second");
  {
    ScopedLogCapture log;
    PreferenceStore::Open(file);
  }
  auto both = MovedAside(file);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_TRUE(std::find(both.begin(), both.end(), first[0]) != both.end());
  if (!firstBytes.empty()) {
    EXPECT_TRUE(ReadFile(first[0]) == firstBytes) << "the first file was overwritten";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedStoreTest,
    ::testing::Values(Damage{"GarbageBytes", GarbageBytes},
                      Damage{"TruncatedDatabase", TruncatedDatabase},
                      Damage{"TruncatedInsideTheFirstPage", TruncatedInsideTheFirstPage},
                      Damage{"DirectoryAtPath", DirectoryAtPath},
                      Damage{"LinkToDevNull", LinkToDevNull}, Damage{"Fifo", Fifo},
                      Damage{"ForeignDatabase", ForeignDatabase}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, ALockedStoreIsLeftAloneAndTheRunKeepsValuesInMemory) {
  {
    auto store = PreferenceStore::Open(file);
    store->SetInt("CurrentLevelKey", 50);
  }
  std::string before = ReadFile(file);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);

  ScopedLogCapture log;
  auto store = PreferenceStore::Open(file, std::chrono::milliseconds(20));  // gives up soon
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(log->Contains("could not be opened"));
  EXPECT_TRUE(log->Contains("kept in memory for this run only"));
  EXPECT_TRUE(MovedAside(file).empty());
  EXPECT_TRUE(store->SetInt("CurrentLevelKey", 51));
  EXPECT_EQ(store->GetInt("CurrentLevelKey"), 51);

  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_EQ(PreferenceStore::Open(file)->GetInt("CurrentLevelKey"), 50);
}

TEST(InMemoryStoreTest, KeepsValuesForItsLifetimeOnly) {
  auto store = PreferenceStore::InMemory();
  EXPECT_FALSE(store->persistent());
  store->SetInt("a", 1);
  store->SetString("b", "x");
  EXPECT_EQ(store->GetInt("a"), 1);
  EXPECT_EQ(store->GetString("b"), "x");
  EXPECT_TRUE(store->Flush());
  // Each call makes a separate store, so nothing is shared with the first one, which is still
  // alive here.
  EXPECT_FALSE(PreferenceStore::InMemory()->HasKey("a"));
}

TEST(PrefsTest, StaticCallsReachTheInstalledStore) {
  auto store = PreferenceStore::InMemory();
  Prefs::Install(store);
  Prefs::SetInt("RateLevelKey", 20);
  Prefs::SetString("adsInfor0", "entry");
  EXPECT_EQ(store->GetInt("RateLevelKey"), 20);
  EXPECT_EQ(Prefs::GetString("adsInfor0"), "entry");
  EXPECT_TRUE(Prefs::HasKey("RateLevelKey"));
  Prefs::DeleteKey("RateLevelKey");
  EXPECT_FALSE(store->HasKey("RateLevelKey"));
  EXPECT_TRUE(Prefs::Flush());
  // The installed store is static and would otherwise carry over into later tests.
  Prefs::Install(nullptr);
}

TEST(PrefsTest, WithoutAStoreValuesLiveInMemoryAfterAnErrorLine) {
  Prefs::Install(nullptr);
  ScopedLogCapture log;
  Prefs::SetInt("k", 3);
  EXPECT_EQ(Prefs::GetInt("k"), 3);
  // Two calls, a write and a read, but one error line: the message is not repeated for each use.
  EXPECT_EQ(log->Count("Preferences used before a store was installed"), 1u);
  Prefs::Install(nullptr);
}

}  // namespace
