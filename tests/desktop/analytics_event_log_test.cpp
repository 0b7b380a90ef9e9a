// The desktop event log: records as JSON lines with their fields in order, durable appends that
// survive a crash of the writer, a torn last line cut off at the next start, the oldest records
// dropped at its bound (a crash meanwhile included), and the analytics, attribution and social
// clients that write to it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "services/analytics/event_log.h"
#include "services/analytics/event_log_analytics.h"
#include "services/analytics/event_log_social.h"
#include "support/odd_files.h"
#include "support/temp_folder.h"

namespace ads_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using services::EventLog;

class EventLogTest : public ::testing::Test {
 protected:
  // A missing file gives an empty list, as the stream never opens. A line that is not whole JSON
  // makes parse throw, so reading the records also proves that each line is complete.
  std::vector<ordered_json> Records() const {
    std::vector<ordered_json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(ordered_json::parse(line));
    return out;
  }
  // ordered_json keeps the order in which the keys stand in the line; the plain json type would
  // sort them and hide a wrong order.
  static std::vector<std::string> Keys(const ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
  }

  // The numbers of the records named "e<n>", in the order the log holds them.
  std::vector<int> Numbers() const {
    std::vector<int> numbers;
    for (const ordered_json& record : Records())
      numbers.push_back(std::stoi(record["name"].get<std::string>().substr(1)));
    return numbers;
  }
  static void Append(EventLog& log, int from, int to) {
    for (int i = from; i < to; ++i)
      ASSERT_TRUE(log.Append({{"type", "event"}, {"name", "e" + std::to_string(i)}}));
  }
  // A writer process: `write` runs in a child (which ends when it returns), handed the end of a
  // pipe to acknowledge records on; the parent gets the pipe's other end in `acks`.
  static pid_t Writer(int& acks, const std::function<void(int)>& write) {
    int ends[2];
    if (::pipe(ends) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ends[0]);
      write(ends[1]);
      _exit(3);
    }
    ::close(ends[1]);
    acks = ends[0];
    return child;
  }
  // In a writer: appends "e<i>" and, once Append has returned, acknowledges it on `acks`.
  static void AppendAndAcknowledge(EventLog* log, int i, int acks) {
    if (!log || !log->Append({{"type", "event"}, {"name", "e" + std::to_string(i)}})) _exit(2);
    if (::write(acks, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
  }
  // Waits (10 s at most) for the log's thread to have dropped more than `before` bytes.
  static bool DroppedMore(const EventLog& log, uint64_t before) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (log.dropped() <= before && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return log.dropped() > before;
  }
  // Whether `numbers` runs without a gap up to `last`.
  static bool RunsUpTo(const std::vector<int>& numbers, int last) {
    for (size_t i = 0; i < numbers.size(); ++i)
      if (numbers[i] != last - int(numbers.size() - 1 - i)) return false;
    return !numbers.empty();
  }

  // The order of these three matters: each path is built from the member above it.
  const test::TempFolder temp_{"ads_event_log"};
  const fs::path dir = temp_.path();
  const fs::path file = dir / "analytics" / "events.jsonl";
};

TEST_F(EventLogTest, RecordsAreJsonLinesWithIdAndTimeFirstAndTheirFieldsInOrder) {
  auto log = EventLog::Open(file);
  ASSERT_TRUE(log);
  services::EventLogAnalytics analytics(log);
  analytics.SetCollectionEnabled(true);
  analytics.LogEvent("ad_impression", {{"ad_platform", std::string("house")},
                                       {"ad_source", std::string("house")},
                                       {"ad_unit_name", std::string("interstitial")},
                                       {"ad_format", std::string("one_stroke")},
                                       {"currency", std::string("USD")},
                                       {"value", 0.004}});
  analytics.LogEvent("LevelLoaded_05", {});
  analytics.SetUserProperty("LevelLoaded", "lvl_05");

  auto records = Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(Keys(records[0]), (std::vector<std::string>{"id", "time", "type", "name", "params"}));
  EXPECT_EQ(Keys(records[0]["params"]),
            (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format",
                                      "currency", "value"}));
  EXPECT_EQ(records[0]["params"]["value"], 0.004);
  EXPECT_EQ(records[0]["params"]["currency"], "USD");
  EXPECT_TRUE(std::regex_match(records[0]["id"].get<std::string>(), std::regex("[0-9a-f]{32}")));
  EXPECT_TRUE(std::regex_match(records[0]["time"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
  EXPECT_NE(records[0]["id"], records[1]["id"]);
  EXPECT_EQ(records[1]["name"], "LevelLoaded_05");
  EXPECT_TRUE(records[1]["params"].empty());
  EXPECT_EQ(records[2]["type"], "user_property");
  EXPECT_EQ(records[2]["value"], "lvl_05");
  EXPECT_EQ(log->size(), fs::file_size(file));

  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the log is the player's own";
}

TEST_F(EventLogTest, EveryAcknowledgedRecordSurvivesACrashOfTheWriter) {
  int acks = -1;
  const pid_t child = Writer(acks, [&](int acknowledge) {
    auto log = EventLog::Open(file);
    for (int i = 0; i < 40; ++i) AppendAndAcknowledge(log.get(), i, acknowledge);
    // Killed in the middle of the next record: half a line reaches the file.
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
    const char torn[] = "{\"id\":\"0123\",\"type\":\"ev";
    if (::write(fd, torn, sizeof torn - 1) < 0) _exit(5);
    ::raise(SIGKILL);
  });
  ASSERT_GE(child, 0);
  std::vector<int> acknowledged;
  for (int i; ::read(acks, &i, sizeof i) == sizeof i;) acknowledged.push_back(i);
  ::close(acks);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer crashed";
  ASSERT_EQ(acknowledged.size(), 40u);

  engine::ScopedLogCapture lines;
  auto log = EventLog::Open(file);
  ASSERT_TRUE(log);
  EXPECT_TRUE(lines->Contains("torn last record"));
  ASSERT_TRUE(log->Append({{"type", "event"}, {"name", "after"}}));
  auto records = Records();  // every line parses: the torn one is gone
  ASSERT_EQ(records.size(), 41u);
  for (int i : acknowledged) EXPECT_EQ(records[i]["name"], "e" + std::to_string(i));
  EXPECT_EQ(records.back()["name"], "after");
}

// A log kept by an earlier run with more room, then one over its bound as it is appended to: each
// time the oldest go at once, with one line, the newest stay whole and in order.
TEST_F(EventLogTest, OverItsBoundTheOldestRecordsAreDroppedWithOneLine) {
  uint64_t bound = 0;
  {
    auto log = EventLog::Open(file);
    ASSERT_TRUE(log);
    Append(*log, 0, 60);
    bound = log->size() / 2;
  }
  engine::ScopedLogCapture lines;
  auto log = EventLog::Open(file, bound);
  ASSERT_TRUE(log);
  ASSERT_TRUE(DroppedMore(*log, 0));
  std::vector<int> numbers = Numbers();
  EXPECT_TRUE(RunsUpTo(numbers, 59));
  EXPECT_LE(fs::file_size(file), bound / 4 * 3);
  EXPECT_EQ(log->size(), fs::file_size(file));
  EXPECT_EQ(lines->Count("Event log over its"), 1u);
  EXPECT_TRUE(lines->Contains("dropped the " + std::to_string(60 - numbers.size()) +
                              " oldest records (" + std::to_string(log->dropped()) + " bytes)"));

  // Appended over the bound again: one more drop, and the log goes on from where it was.
  const uint64_t dropped = log->dropped();
  Append(*log, 60, 90);
  ASSERT_TRUE(DroppedMore(*log, dropped));
  Append(*log, 90, 91);
  log.reset();  // everything written is flushed
  numbers = Numbers();
  EXPECT_TRUE(RunsUpTo(numbers, 90));
  // A drop still due when the log closed (records appended after the last one went over the
  // bound again) is left to the next start.
  if (fs::file_size(file) > bound) {
    auto reopened = EventLog::Open(file, bound);
    ASSERT_TRUE(reopened);
    ASSERT_TRUE(DroppedMore(*reopened, 0));
    reopened.reset();
    EXPECT_TRUE(RunsUpTo(Numbers(), 90));
  }
  EXPECT_LE(fs::file_size(file), bound);
  EXPECT_GE(lines->Count("Event log over its"), 2u);
  EXPECT_LT(lines->Count("Event log over its"), 10u) << "a line a drop, not a line a record";
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), {}), 1)
      << "no copy left beside the log";
}

// Killed at any moment while it drops again and again, the log is whole at the next start: every
// line a record, in order, up to the last acknowledged one at least, and no copy left behind.
TEST_F(EventLogTest, ACrashWhileTheOldestAreDroppedLeavesAWholeLog) {
  int acks = -1;
  const pid_t child = Writer(acks, [&](int acknowledge) {
    auto log = EventLog::Open(file, 3000);  // about 35 records: a drop every eight or so
    for (int i = 0;; ++i) AppendAndAcknowledge(log.get(), i, acknowledge);
  });
  ASSERT_GE(child, 0);
  int last = -1;
  for (int i; last < 400 && ::read(acks, &i, sizeof i) == sizeof i;) last = i;
  ::kill(child, SIGKILL);
  for (int i; ::read(acks, &i, sizeof i) == sizeof i;) last = i;
  ::close(acks);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // The copy a kill in the middle of a drop leaves (a kill seldom lands there by itself).
  std::ofstream(file.parent_path() / ".events.jsonl.tmp-Ab12Cd") << "{\"id\":\"01";

  auto log = EventLog::Open(file);  // with room: no drop of its own now
  ASSERT_TRUE(log);
  const std::vector<int> numbers = Numbers();  // every line parses
  ASSERT_FALSE(numbers.empty());
  EXPECT_GE(numbers.back(), last);
  EXPECT_TRUE(RunsUpTo(numbers, numbers.back()));
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), {}), 1);
}

// Read takes a byte offset, a limit on lines and a limit on bytes, and returns in end the offset
// at which the next read goes on. 1 << 20 is a mebibyte, far more than five short lines need.
TEST_F(EventLogTest, ReadGivesCompleteLinesWithinItsLimits) {
  auto log = EventLog::Open(file);
  ASSERT_TRUE(log);
  for (int i = 0; i < 5; ++i) log->Append({{"n", i}});
  auto all = log->Read(0, 100, 1 << 20);
  EXPECT_EQ(all.count, 5u);
  EXPECT_EQ(all.end, log->size());
  auto two = log->Read(0, 2, 1 << 20);
  EXPECT_EQ(two.count, 2u);
  EXPECT_EQ(std::count(two.lines.begin(), two.lines.end(), '\n'), 2);
  auto rest = log->Read(two.end, 100, 1 << 20);
  EXPECT_EQ(rest.count, 3u);
  // Two reads joined at end give the same bytes as one, so no line is lost or repeated between
  // them.
  EXPECT_EQ(two.lines + rest.lines, all.lines);
  auto tiny = log->Read(0, 100, 10);  // shorter than one line: that line goes alone
  EXPECT_EQ(tiny.count, 1u);
  EXPECT_LT(tiny.end, two.end);
  EXPECT_EQ(tiny.lines.back(), '\n');
  EXPECT_EQ(log->Read(log->size(), 100, 1 << 20).count, 0u);
}

TEST_F(EventLogTest, ALogThatCannotBeOpenedSaysSo) {
  fs::create_directories(dir);
  // A plain file stands where the folder should be, so making the folder fails whatever rights the
  // user has.
  std::ofstream(dir / "plain_file") << "x";
  engine::ScopedLogCapture lines;
  EXPECT_EQ(EventLog::Open(dir / "plain_file" / "events.jsonl"), nullptr);
  EXPECT_TRUE(lines->Contains("Event log folder could not be made"));
}

// A link, a file or a FIFO in place of the log's folder: no log, and nothing written through it.
TEST_F(EventLogTest, ALogWhoseFolderIsNoRealFolderIsNotOpened) {
  fs::create_directories(dir);
  for (const test::OddFile& c : test::OddFolders()) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir / test::CaseName(c.name);
    c.make(folder);
    engine::ScopedLogCapture lines;
    EXPECT_EQ(EventLog::Open(folder / "events.jsonl"), nullptr);
    EXPECT_TRUE(lines->Contains("Event log folder could not be made: " + folder.string() +
                                ": is not a real folder"));
    EXPECT_EQ(fs::symlink_status(folder).type(), c.type);
    if (const fs::path target = folder.string() + ".target"; fs::exists(target)) {
      EXPECT_TRUE(fs::is_empty(target));
    }
  }
}

// A FIFO would take records until full and then hold up every write, a device swallow them: the
// log is not opened, and what is there stays.
TEST_F(EventLogTest, ALogThatIsNoRegularFileIsNotOpened) {
  for (const test::OddFile& c : test::OddFiles()) {
    SCOPED_TRACE(c.name);
    fs::create_directories(file.parent_path());
    c.make(file);
    engine::ScopedLogCapture lines;
    EXPECT_EQ(EventLog::Open(file), nullptr);
    EXPECT_TRUE(lines->Contains("Event log could not be opened: " + file.string()));
    EXPECT_EQ(fs::symlink_status(file).type(), c.type);
    fs::remove_all(file);
  }
}

// Until the player agrees, and again after a refusal, nothing reaches the log.
TEST_F(EventLogTest, NothingIsRecordedWithoutConsent) {
  auto log = EventLog::Open(file);
  ASSERT_TRUE(log);
  services::EventLogAnalytics analytics(log);
  services::EventLogAttribution attribution(log);
  services::EventLogSocialSdk social(log);
  social.Init({}, {});
  auto everything = [&] {
    analytics.LogEvent("LevelLoaded_01", {});
    analytics.SetUserProperty("LevelLoaded", "lvl_01");
    attribution.TrackEvent({"abc123"});
    attribution.SetPushToken("token-" + std::to_string(Records().size()));
    social.ActivateApp();
  };
  everything();
  EXPECT_TRUE(Records().empty()) << "before any choice";
  analytics.SetCollectionEnabled(true);
  attribution.SetTrackingEnabled(true);
  social.SetTrackingEnabled(true);
  everything();
  EXPECT_EQ(Records().size(), 5u);
  analytics.SetCollectionEnabled(false);
  attribution.SetTrackingEnabled(false);
  social.SetTrackingEnabled(false);
  everything();
  EXPECT_EQ(Records().size(), 5u) << "after a refusal";
}

TEST_F(EventLogTest, AttributionKeepsIssuedTokensAndNeverThePushToken) {
  auto log = EventLog::Open(file);
  ASSERT_TRUE(log);
  services::EventLogAttribution attribution(log);
  attribution.SetTrackingEnabled(true);
  engine::ScopedLogCapture lines;
  attribution.TrackEvent({"abc123"});
  attribution.TrackEvent({"ABC123"});
  attribution.TrackEvent({"abc12"});
  attribution.SetPushToken("device-secret-token");
  attribution.SetPushToken("device-secret-token");  // the same token: nothing new
  auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["event_token"], "abc123");
  EXPECT_EQ(records[1]["type"], "push_token");
  EXPECT_EQ(lines->Count("Attribution event refused"), 2u);
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text.find("device-secret-token"), std::string::npos);
  for (auto& line : lines->texts()) EXPECT_EQ(line.find("device-secret-token"), std::string::npos);
  attribution.SetPushToken("refreshed-token");
  EXPECT_EQ(Records().size(), 3u);
}

TEST_F(EventLogTest, TheSocialSdkInitialisesOnceAndActivatesOnlyAfterInit) {
  auto log = EventLog::Open(file);
  services::EventLogSocialSdk social(log);
  social.SetTrackingEnabled(true);
  engine::ScopedLogCapture lines;
  social.ActivateApp();
  EXPECT_TRUE(lines->Contains("ActivateApp before Init"));
  bool complete = false;
  social.Init([&] { complete = true; }, [](bool) {});
  EXPECT_TRUE(complete);
  EXPECT_TRUE(social.IsInitialized());
  EXPECT_TRUE(lines->Contains("Social SDK initialised"));
  social.ActivateApp();
  EXPECT_TRUE(lines->Contains("Social SDK app activated"));
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records()[0]["type"], "social_activate_app");
}

}  // namespace
}  // namespace ads_test
