// The log: outside text escaped before any sink sees it, and the log file's size bound within a
// run; only regular files are opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::EscapeControlCharacters;

TEST(LogEscapeTest, ControlCharactersBecomeVisibleEscapes) {
  struct Case {
    std::string text, logged;
  };
  // The nul case passes length 14 because a plain literal would end at the \0. The "\x9b" literal
  // is split before "2J" since a hex escape would swallow the 2. U+00A0 and U+202F, U+2065, U+206A
  // sit just outside the escaped ranges and pin their ends.
  const Case cases[] = {
      {"plain text, \"quoted\" and 100 %", "plain text, \"quoted\" and 100 %"},
      {"title\n[error] forged line", "title\\n[error] forged line"},
      {"a\r\nb\tc", "a\\r\\nb\\tc"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {std::string("nul\0bell\a del\x7f", 14), "nul\\x00bell\\x07 del\\x7f"},
      {"C1 next line \xc2\x85 and CSI \xc2\x9b", "C1 next line \\u0085 and CSI \\u009b"},
      {"C1 from \xc2\x80 to \xc2\x9f, not \xc2\xa0", "C1 from \\u0080 to \\u009f, not \xc2\xa0"},
      {"raw 8-bit CSI \x9b"
       "2J",
       "raw 8-bit CSI \\x9b2J"},
      {"cut sequence \xe2\x82", "cut sequence \\xe2\\x82"},
      {"overlong \xc0\x8a", "overlong \\xc0\\x8a"},
      {"bidi \u202a\u202e\u2066\u2069 end", "bidi \\u202a\\u202e\\u2066\\u2069 end"},
      {"beside them \u202f\u2065\u206a kept", "beside them \u202f\u2065\u206a kept"},
      {"kept: é € 😀 ¡", "kept: é € 😀 ¡"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeControlCharacters(c.text), c.logged) << c.logged;
}

TEST(LogEscapeTest, EverySinkGetsTheEscapedLine) {
  engine::ScopedLogCapture log;
  // Left raw, the newline would let the quoted title start a line that reads like a genuine error
  // entry.
  engine::Log::Info("Push: title \"Hi\n[error] Preference store corrupt\"");
  ASSERT_EQ(log->lines().size(), 1u);
  EXPECT_EQ(log->texts()[0], "Push: title \"Hi\\n[error] Preference store corrupt\"");
}

class LogFileTest : public ::testing::Test {
 protected:
  // Binary mode keeps the bytes as they are on disk, so sizes and line ends can be compared
  // exactly.
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  const test::TempFolder temp_{"log_test"};
  // Initialised from temp_, so it has to stay declared after it: members are built in declaration
  // order.
  const fs::path dir_ = temp_.path();
};

TEST_F(LogFileTest, FileStaysWithinItsLimitDuringARun) {
  const fs::path path = dir_ / "game.log";
  constexpr std::uintmax_t kLimit = 1000;
  auto sink = std::make_shared<engine::FileSink>(path.string(), kLimit);
  ASSERT_TRUE(sink->isOpen());
  engine::Log::AddSink(sink);
  // At 17 or more characters a line this is over 8500 bytes, so the 1000-byte limit is passed many
  // times over.
  for (int i = 0; i < 500; ++i) engine::Log::Info("line " + std::to_string(i) + " of the run");
  engine::Log::Info(std::string(5000, 'x'));  // one line longer than the whole file may be
  engine::Log::Info("the last line");
  engine::Log::RemoveSink(sink);
  // Drops the test's own reference as well, so that the sink can close its file before the sizes
  // are read.
  sink.reset();

  EXPECT_LE(fs::file_size(path), kLimit);
  EXPECT_LE(fs::file_size(dir_ / "game.log.1"), kLimit);
  // Older file first, so the text reads in the order it was logged and the last line ends it.
  const std::string both = Read(dir_ / "game.log.1") + Read(path);
  EXPECT_TRUE(both.ends_with("[info] the last line\n"));
  // Of the 5000 x's 500 are kept, and the note counts the other 4500.
  EXPECT_NE(both.find(std::string(500, 'x') + " [4500 more bytes not logged]\n"),
            std::string::npos);
  // However often the log fills up, one older file is kept: game.log.1 is replaced, and no further
  // names appear.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(LogFileTest, ALongFileOfAnEarlierRunIsMovedAsideAtOpen) {
  const fs::path path = dir_ / "game.log";
  std::ofstream(path) << std::string(2000, 'o') << "\n";
  engine::FileSink sink(path.string(), 1000);
  ASSERT_TRUE(sink.isOpen());
  sink.Write(engine::LogLevel::Error, "fresh");
  // Read while the sink is still open, so a written line must reach the file without waiting for a
  // close.
  const std::string fresh = Read(path);  // a timestamp, then the line
  EXPECT_TRUE(fresh.ends_with(" [error] fresh\n")) << fresh;
  EXPECT_EQ(std::count(fresh.begin(), fresh.end(), '\n'), 1);
  // The earlier run's 2000 characters and newline are moved whole, not cut down to the limit.
  EXPECT_EQ(fs::file_size(dir_ / "game.log.1"), 2001u);
}

// The older log's name holds something else: the full log is not moved over it, and stops.
TEST_F(LogFileTest, AFullFileIsNeverMovedOverAnythingButAFile) {
  const fs::path path = dir_ / "game.log", older = dir_ / "game.log.1";
  fs::create_symlink("/dev/null", older);
  // 901 bytes are under the limit, so opening moves nothing; the 200 characters written below
  // would pass 1000 and force the move.
  std::ofstream(path) << std::string(900, 'o') << "\n";
  {
    engine::FileSink sink(path.string(), 1000);
    ASSERT_TRUE(sink.isOpen());
    sink.Write(engine::LogLevel::Info, std::string(200, 'n'));
  }
  // A plain rename would have replaced the link itself.
  EXPECT_TRUE(fs::is_symlink(older));
  EXPECT_TRUE(Read(path).ends_with("cannot be moved to " + older.string() +
                                   " (is not a regular file); nothing more is written to it\n"));
}

TEST_F(LogFileTest, AFifoInPlaceOfTheFileIsRefusedWithoutBlocking) {
  const fs::path path = dir_ / "game.log";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Opening a FIFO for writing waits for a reader: should the sink wait, a reader comes after a
  // while to let it go, and the test fails.
  std::mutex mutex;
  std::condition_variable opened;
  bool done = false, released = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    // The predicate covers a sink that returns before this wait begins: done is already true and
    // no wake-up is needed.
    if (opened.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) return;
    released = true;
    // With O_NONBLOCK a FIFO opens for reading at once even without a writer, and that releases a
    // writer stuck in open.
    int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    opened.wait(lock, [&] { return done; });
    ::close(reader);
  });
  engine::FileSink sink(path.string(), 1000);
  {
    // Set under the mutex, so the change cannot slip in between the watchdog's check and its wait.
    std::lock_guard lock(mutex);
    done = true;
  }
  opened.notify_all();
  watchdog.join();
  // Read without the lock, which is fine after the join.
  EXPECT_FALSE(released) << "opening the log waited for a reader";
  EXPECT_FALSE(sink.isOpen());
  EXPECT_EQ(sink.error(), "not a regular file");
  EXPECT_TRUE(fs::is_fifo(path));
}

}  // namespace
