// The catalogue and the video cache against a loopback server of small MP4 files: parsing, the
// slots and "CROSS_TOTAL", downloads at the same time, what a next run transfers, and failures.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "crosspromo_support.h"
#include "game/crosspromo/tq_crossinstall.h"

namespace {

namespace fs = std::filesystem;
using crosstest::ReadFile;
using crosstest::RunUntil;
using game::TQcrossinstall;

// Videos of distinct colours, made once for the whole program.
const std::map<std::string, std::string>& Videos() {
  // A function-local static is filled on the first call only, so later tests reuse the same bytes
  // and no video is made twice.
  static const std::map<std::string, std::string> videos = [] {
    std::map<std::string, std::string> made;
    fs::path dir = crosstest::FreshFolder("crosspromo-videos");
    for (const char* color : {"red", "green", "blue", "yellow", "white"}) {
      std::string file = crosstest::MakeVideo(dir / (std::string(color) + ".mp4"), color);
      // A video that could not be made gets no entry, which leaves the map below five and makes
      // SetUp skip the test.
      if (!file.empty()) made[std::string(color) + ".mp4"] = ReadFile(file);
    }
    // The bytes are in memory by now, so the folder is no longer needed.
    fs::remove_all(dir);
    return made;
  }();
  return videos;
}

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping returns from SetUp and the test body does not run, but TearDown still does; it has
    // to cope with no run and no installed store of this test's own.
    if (Videos().size() < 5) GTEST_SKIP() << "ffmpeg command not installed";
    // A short wait for a lock: the refused-record case need not wait out the game's own.
    engine::Prefs::Install(
        engine::PreferenceStore::Open(root / "prefs.db", std::chrono::milliseconds(20)));
    for (auto& [name, bytes] : Videos()) server.Serve(name, bytes);
  }
  // The order matters: the world goes first, while its store is still installed, then an in-memory
  // store replaces the one on disk, and only then is the folder holding prefs.db deleted.
  void TearDown() override {
    run.reset();
    engine::Prefs::Install(engine::PreferenceStore::InMemory());
    fs::remove_all(root);
  }

  // One run of the game: a new world with its controller, on the same folder and store.
  struct Run {
    // Devices and assets are installed before the controller is created, and one frame passes
    // before a test gets to use it.
    explicit Run(const fs::path& root) {
      crosstest::InstallDesktopDevices(world, root);
      crosstest::UseGameAssets(world);
      cross = world.CreateObject("TQcrossinstall")->AddComponent<TQcrossinstall>();
      world.Frame(1 / 60.f);
    }
    engine::World world;
    // Points into the world above, so it is valid only as long as this Run.
    TQcrossinstall* cross = nullptr;
  };
  // The old world is destroyed before the new one is built; assigning the new Run directly would
  // have both alive on the same folder for a moment. A reference returned by an earlier call
  // dangles afterwards.
  TQcrossinstall& NewRun() {
    run.reset();
    run = std::make_unique<Run>(root);
    return *run->cross;
  }
  // Needs an earlier NewRun(), since run is null until then.
  engine::World& world() { return run->world; }

  // "<id>-<video url>-<store url>-<name>"
  std::string Entry(int id, const std::string& video, const std::string& name) {
    return std::to_string(id) + "-" + server.Url(video) + "-" + StoreUrl(name) + "-" + name;
  }
  static std::string StoreUrl(const std::string& name) {
    return "https://store.example/details?id=" + name;
  }
  // The separator goes before an entry whenever there is text already, so an empty last entry
  // leaves a trailing one: "a" and "" give "a;". An empty first entry leaves no trace.
  static std::string Join(const std::vector<std::string>& entries) {
    std::string text;
    for (const auto& e : entries) text += (text.empty() ? "" : ";") + e;
    return text;
  }
  // Slots count from 0. An absent key and a cleared slot both read as "".
  std::string Slot(int i) { return engine::Prefs::GetString("adsInfor" + std::to_string(i), ""); }
  // The file is named after the promotion's id, not its slot: id 2 in slot 1 is cache2.mp4.
  fs::path Cache(int id) { return root / ("cache" + std::to_string(id) + ".mp4"); }

  // A run that downloads `text` completely.
  void DownloadAll(const std::string& text, int entries) {
    // Completion is seen by the slots being filled, so this only waits properly when they start
    // empty. A failed ASSERT leaves just this helper, and the calling test goes on.
    NewRun().InitCrossAds(text);
    ASSERT_TRUE(RunUntil(world(), [&] {
      for (int i = 0; i < entries; ++i)
        if (Slot(i).empty()) return false;
      return true;
    }));
  }

  // Members are destroyed in reverse order, so the log capture and the folder path outlive the
  // server and the run.
  fs::path root = crosstest::FreshFolder("crosspromo-catalogue");
  engine::ScopedLogCapture log;
  crosstest::VideoServer server;
  std::unique_ptr<Run> run;
};

TEST_F(CatalogueTest, FreshInstallDownloadsAllAtOnceAndRecordsEachSlotAsItsOwnCompletes) {
  // Held replies keep the downloads pending; if they ran one after another, the count of waiting
  // requests below would never reach three.
  for (const char* v : {"red.mp4", "green.mp4", "blue.mp4"}) server.Hold(v);
  TQcrossinstall& cross = NewRun();
  cross.InitCrossAds(Join(
      {Entry(1, "red.mp4", "Cats"), Entry(2, "green.mp4", "Owls"), Entry(3, "blue.mp4", "Bees")}));
  EXPECT_TRUE(log->Contains("InitCrossAds"));
  ASSERT_TRUE(RunUntil(world(), [&] { return server.Waiting() == 3; }));  // all three in flight
  // The total is stored while all the videos are still pending, so it can be ahead of the slots
  // that have a record.
  EXPECT_EQ(engine::Prefs::GetInt("CROSS_TOTAL", 0), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Slot(i), "") << i;
  for (const char* v : {"red.mp4", "green.mp4", "blue.mp4"})
    EXPECT_EQ(log->Count("Downloading!" + server.Url(v)), 1u);

  // The second entry finishes first, which shows that a slot does not wait for those before it.
  server.Release("green.mp4");
  ASSERT_TRUE(RunUntil(world(), [&] { return !Slot(1).empty(); }));
  // The whole text is compared, so renaming or reordering a key of the stored record fails here.
  EXPECT_EQ(Slot(1), R"({"ID":2,"GameUrl":")" + StoreUrl("Owls") + R"(","videoUrl":")" +
                         server.Url("green.mp4") + R"(","NameGame":"Owls"})");
  EXPECT_EQ(ReadFile(Cache(2)), Videos().at("green.mp4"));
  EXPECT_EQ(Slot(0), "");
  EXPECT_EQ(Slot(2), "");
  EXPECT_FALSE(fs::exists(Cache(1)));

  server.Release("red.mp4");
  server.Release("blue.mp4");
  ASSERT_TRUE(RunUntil(world(), [&] { return !Slot(0).empty() && !Slot(2).empty(); }));
  EXPECT_EQ(ReadFile(Cache(1)), Videos().at("red.mp4"));
  EXPECT_EQ(ReadFile(Cache(3)), Videos().at("blue.mp4"));
  EXPECT_EQ(log->Count("File Saved!"), 3u);
  EXPECT_EQ(server.TotalRequests(), 3);
}

TEST_F(CatalogueTest, ALongCatalogueIsCutAndDownloadsAFewAtATime) {
  // All 60 entries use the same video, so one Hold stops every download, while their different ids
  // still give each its own cache file.
  server.Hold("red.mp4");
  std::vector<std::string> entries;
  for (int id = 1; id <= 60; ++id)
    entries.push_back(Entry(id, "red.mp4", "G" + std::to_string(id)));
  TQcrossinstall& cross = NewRun();
  cross.InitCrossAds(Join(entries));
  ASSERT_TRUE(RunUntil(world(), [&] { return server.Waiting() == TQcrossinstall::kMaxDownloads; }));
  EXPECT_EQ(log->Count("Cross-promotion catalogue has 60 entries; only the first 50 are used"), 1u);
  EXPECT_EQ(cross.listCrossInfo.size(), 50u);
  EXPECT_EQ(engine::Prefs::GetInt("CROSS_TOTAL", 0), 50);
  // The short sleeps give any request beyond the limit real time to reach the server before the
  // count is checked.
  for (int i = 0; i < 30; ++i) {
    world().Frame(1 / 60.f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(server.TotalRequests(), TQcrossinstall::kMaxDownloads) << "the rest wait their turn";

  server.Release("red.mp4");
  // Both conditions are needed because downloads may finish out of order: slot 49 can be filled
  // while earlier ones are still in flight.
  ASSERT_TRUE(
      RunUntil(world(), [&] { return !Slot(49).empty() && log->Count("File Saved!") == 50; }));
  EXPECT_EQ(server.TotalRequests(), 50);
  // The 50 entries used fill slots 0 to 49 with ids 1 to 50, so slot 50 and cache51.mp4 would
  // belong to the first entry cut off.
  EXPECT_EQ(Slot(50), "");
  EXPECT_FALSE(fs::exists(Cache(51)));
  EXPECT_EQ(world().routineCount(), 0u);
}

TEST_F(CatalogueTest, SameTextInTheNextRunDownloadsNothing) {
  std::string text = Join({Entry(1, "red.mp4", "Cats"), Entry(2, "green.mp4", "Owls")});
  DownloadAll(text, 2);
  std::string slot0 = Slot(0), slot1 = Slot(1);
  // Drops the first run's lines, which would otherwise satisfy the search for "Downloading!"
  // below.
  log->Clear();
  NewRun().InitCrossAds(text);
  for (int i = 0; i < 30; ++i) world().Frame(1 / 60.f);
  // The server counts across runs, so 2 means that the second run added nothing.
  EXPECT_EQ(server.TotalRequests(), 2);
  EXPECT_FALSE(log->Contains("Downloading!"));
  EXPECT_EQ(Slot(0), slot0);
  EXPECT_EQ(Slot(1), slot1);
  EXPECT_EQ(world().routineCount(), 0u);
}

TEST_F(CatalogueTest, SwappedOrderDownloadsBothAgainAndKeepsTheOldRecordsMeanwhile) {
  DownloadAll(Join({Entry(1, "red.mp4", "Cats"), Entry(2, "green.mp4", "Owls")}), 2);
  std::string cats = Slot(0), owls = Slot(1);
  // Held only after the first run is complete, so that the state between removing the old files
  // and receiving the new ones can be looked at.
  server.Hold("red.mp4");
  server.Hold("green.mp4");
  NewRun().InitCrossAds(Join({Entry(2, "green.mp4", "Owls"), Entry(1, "red.mp4", "Cats")}));
  ASSERT_TRUE(RunUntil(world(), [&] { return server.Waiting() == 2; }));
  // Each file was current for the other slot, yet is removed and fetched again.
  EXPECT_FALSE(fs::exists(Cache(1)));
  EXPECT_FALSE(fs::exists(Cache(2)));
  EXPECT_EQ(Slot(0), cats);
  EXPECT_EQ(Slot(1), owls);
  server.Release("red.mp4");
  server.Release("green.mp4");
  // The records end up exchanged with their text unchanged, as nothing in a record depends on its
  // slot.
  ASSERT_TRUE(RunUntil(world(), [&] { return Slot(0) == owls && Slot(1) == cats; }));
  EXPECT_EQ(ReadFile(Cache(1)), Videos().at("red.mp4"));
  EXPECT_EQ(ReadFile(Cache(2)), Videos().at("green.mp4"));
  EXPECT_EQ(server.TotalRequests(), 4);
}

TEST_F(CatalogueTest, NameWithAHyphenKeepsThePartBeforeIt) {
  TQcrossinstall& cross = NewRun();
  // Built by hand because Entry() also puts the name into the store address, where its hyphens
  // would split the entry too early.
  cross.InitCrossAds("4-" + server.Url("red.mp4") + "-" + StoreUrl("cats") + "-Cats-and-Dogs");
  ASSERT_TRUE(RunUntil(world(), [&] { return !Slot(0).empty(); }));
  ASSERT_EQ(cross.listCrossInfo.size(), 1u);
  EXPECT_EQ(cross.listCrossInfo[0].NameGame, "Cats");
  EXPECT_EQ(cross.listCrossInfo[0].GameUrl, StoreUrl("cats"));
  EXPECT_NE(Slot(0).find(R"("NameGame":"Cats"})"), std::string::npos);
}

// The catalogue comes from outside: a name of half a million characters (inside the remote
// configuration's size limit) is cut where it is read, in this run's list, in the record stored
// and in a record read back, and a malformed entry of that length is logged cut short.
TEST_F(CatalogueTest, AHugeNameIsCutWhereTheCatalogueIsRead) {
  const std::string huge(500'000, 'N');
  // Sizes are in bytes: the ellipsis takes three in UTF-8, so a cut name may be that much longer
  // than kMaxNameBytes.
  const size_t bound = game::AdsInfor::kMaxNameBytes + std::string("…").size();
  TQcrossinstall& cross = NewRun();
  cross.InitCrossAds("1-" + server.Url("red.mp4") + "-" + StoreUrl("cats") + "-é" + huge);
  ASSERT_TRUE(RunUntil(world(), [&] { return !Slot(0).empty(); }));
  ASSERT_EQ(cross.listCrossInfo.size(), 1u);
  // The "é" takes two bytes of the limit, which leaves kMaxNameBytes - 2 for the N's; a limit
  // counted in characters would give one N more.
  EXPECT_EQ(cross.listCrossInfo[0].NameGame,
            "é" + std::string(game::AdsInfor::kMaxNameBytes - 2, 'N') + "…");
  EXPECT_LE(Slot(0).size(), 1000u);
  // Written straight to the store, past the catalogue, so that only the cut made on reading a
  // record can shorten this name.
  engine::Prefs::SetString("adsInfor1", R"({"ID":2,"NameGame":")" + huge + R"("})");
  ASSERT_TRUE(cross.AdsInfo_Load(1));
  EXPECT_EQ(cross.AdsInfo_Load(1)->NameGame.size(), bound);

  log->Clear();
  NewRun().InitCrossAds("x-" + huge);
  world().Frame(1 / 60.f);
  ASSERT_EQ(log->Count("catalogue entry is malformed"), 1u);
  for (const std::string& line : log->texts()) EXPECT_LT(line.size(), 1000u);
}

TEST_F(CatalogueTest, ShrinkingFromFiveToThreeLeavesTheLaterSlotsAndFiles) {
  std::vector<std::string> five = {Entry(1, "red.mp4", "A"), Entry(2, "green.mp4", "B"),
                                   Entry(3, "blue.mp4", "C"), Entry(4, "yellow.mp4", "D"),
                                   Entry(5, "white.mp4", "E")};
  DownloadAll(Join(five), 5);
  std::string slot3 = Slot(3), slot4 = Slot(4);
  // The three entries left keep their slots and text, so nothing is fetched, and the total alone
  // tells that slots 3 and 4 are no longer in use.
  NewRun().InitCrossAds(Join({five[0], five[1], five[2]}));
  for (int i = 0; i < 10; ++i) world().Frame(1 / 60.f);
  EXPECT_EQ(engine::Prefs::GetInt("CROSS_TOTAL", 0), 3);
  EXPECT_EQ(Slot(3), slot3);
  EXPECT_EQ(Slot(4), slot4);
  EXPECT_TRUE(fs::exists(Cache(4)));
  EXPECT_TRUE(fs::exists(Cache(5)));
  EXPECT_EQ(server.TotalRequests(), 5);
}

TEST_F(CatalogueTest, Http404IsLoggedAndStoresNothing) {
  NewRun().InitCrossAds(Entry(1, "missing.mp4", "Cats"));
  ASSERT_TRUE(RunUntil(world(), [&] { return log->Contains("download error"); }));
  EXPECT_TRUE(log->Contains("download errorHTTP 404"));
  // The total counts the entry although its download failed, so a slot below CROSS_TOTAL can be
  // empty.
  EXPECT_EQ(engine::Prefs::GetInt("CROSS_TOTAL", 0), 1);
  EXPECT_EQ(Slot(0), "");
  EXPECT_FALSE(fs::exists(Cache(1)));
  EXPECT_FALSE(log->Contains("File Saved!"));
}

TEST_F(CatalogueTest, Http404KeepsTheSlotsOldRecordAndItsFile) {
  DownloadAll(Entry(1, "red.mp4", "Cats"), 1);
  std::string cats = Slot(0);
  // Id 9 has its own cache file, so cache1.mp4, which the old record of slot 0 needs, is not
  // touched.
  NewRun().InitCrossAds(Entry(9, "missing.mp4", "Owls"));
  ASSERT_TRUE(RunUntil(world(), [&] { return log->Contains("download errorHTTP 404"); }));
  EXPECT_EQ(Slot(0), cats);  // still usable: the record and its file
  EXPECT_EQ(ReadFile(Cache(1)), Videos().at("red.mp4"));
}

// The store refuses the record (another program holds its write lock): that is what is logged.
TEST_F(CatalogueTest, ARecordTheStoreRefusesIsNotReportedAsSaved) {
  // The video is held until the lock below is taken, so the record is certain to be written while
  // the store is locked.
  server.Hold("red.mp4");
  NewRun().InitCrossAds(Entry(1, "red.mp4", "Cats"));
  ASSERT_TRUE(RunUntil(world(), [&] { return server.Waiting() == 1; }));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((root / "prefs.db").c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would take it only at the first write.
  // The game's store gives up after the 20 ms set in SetUp.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  server.Release("red.mp4");
  // An EXPECT, not an ASSERT, so that the lock is released and the connection closed even when
  // this fails.
  EXPECT_TRUE(RunUntil(world(), [&] { return log->Contains("File not saved"); }));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(log->Contains("File not saved: the record of slot 0 could not be stored"));
  EXPECT_FALSE(log->Contains("File Saved!"));
  EXPECT_EQ(Slot(0), "");
}

TEST_F(CatalogueTest, DownloadCutOffMidwayLeavesNoFileBehind) {
  server.CutOff("red.mp4");
  NewRun().InitCrossAds(Entry(1, "red.mp4", "Cats"));
  ASSERT_TRUE(RunUntil(world(), [&] { return log->Contains("download error"); }));
  // One request in all: a download that breaks off is not retried within the run.
  EXPECT_EQ(server.Requests("red.mp4"), 1);
  EXPECT_EQ(Slot(0), "");
  // Nothing but the store and the empty cache folder: no partial video, no temporary file.
  for (auto& e : fs::recursive_directory_iterator(root)) {
    std::string name = e.path().filename().string();
    // rfind with position 0 tests for a prefix, which also admits the side files SQLite keeps next
    // to the database, such as a journal.
    EXPECT_TRUE(name.rfind("prefs.db", 0) == 0 || (name == "cache" && e.is_directory())) << name;
  }
}

TEST_F(CatalogueTest, CatalogueBuiltOnTheMainThreadWhenAskedFromAnother) {
  TQcrossinstall& cross = NewRun();
  std::thread sdk([&] { cross.InitCrossAds(Entry(1, "red.mp4", "Cats")); });
  // Joining first makes reading the list free of a race. No frame has run since the call, so the
  // list is still empty, and the next frame builds it.
  sdk.join();
  EXPECT_TRUE(cross.listCrossInfo.empty());
  world().Frame(1 / 60.f);
  EXPECT_EQ(cross.listCrossInfo.size(), 1u);
}

TEST_F(CatalogueTest, RandomEntryOfTheCatalogueAndClearingASlot) {
  TQcrossinstall& cross = NewRun();
  EXPECT_FALSE(cross.DownloadAdsInfor());  // no catalogue, no current entry
  cross.listCrossInfo = {game::AdsInfor(0, "v", "g", "Zero")};
  EXPECT_FALSE(cross.DownloadAdsInfor());  // ID 0 is no promotion
  // The entry drawn becomes the current one even when it is refused as a promotion.
  EXPECT_EQ(cross.input->NameGame, "Zero");
  cross.listCrossInfo = {game::AdsInfor(5, "v", "g", "Five"), game::AdsInfor(6, "v", "g", "Six")};
  std::set<int> seen;
  // With two equally likely entries, 100 draws miss one of them with a chance of about 2 to the
  // power of -99.
  for (int i = 0; i < 100; ++i) seen.insert(cross.DownloadAdsInfor()->ID);
  EXPECT_EQ(seen, (std::set<int>{5, 6}));

  cross.AdsInfor_Save(cross.listCrossInfo[0], 2);
  EXPECT_EQ(cross.AdsInfo_Load(2)->ID, 5);
  cross.ClearAdsInfo(cross.listCrossInfo[0], 2);
  EXPECT_FALSE(cross.AdsInfo_Load(2));
  // Clearing stores an empty text and keeps the key, so HasKey does not tell whether a slot has a
  // record.
  EXPECT_TRUE(engine::Prefs::HasKey("adsInfor2"));
  EXPECT_FALSE(log->Contains("cant load Ads infor"));  // "" is no record, not a broken one
}

struct UnreadableRecord {
  const char* name;
  const char* text;
};

class UnreadableRecordTest : public CatalogueTest,
                             public ::testing::WithParamInterface<UnreadableRecord> {};

TEST_P(UnreadableRecordTest, CountsAsNoRecordSoTheEntryIsDownloadedAgain) {
  engine::Prefs::SetString("adsInfor0", GetParam().text);
  // The entry's cache file already exists, so it is the unreadable record alone that must cause
  // the download. The temporary stream is closed at the end of the statement.
  std::ofstream(Cache(1)) << "an old video";
  TQcrossinstall& cross = NewRun();
  EXPECT_FALSE(cross.AdsInfo_Load(0));
  // Counted before the wait below, which loads the slot again on each try and may log the same
  // line again.
  EXPECT_EQ(log->Count("cant load Ads infor"), 1u);
  cross.InitCrossAds(Entry(1, "red.mp4", "Cats"));
  ASSERT_TRUE(RunUntil(world(), [&] { return cross.AdsInfo_Load(0).has_value(); }));
  EXPECT_EQ(server.Requests("red.mp4"), 1);
  EXPECT_EQ(cross.AdsInfo_Load(0)->ID, 1);
  EXPECT_EQ(ReadFile(Cache(1)), Videos().at("red.mp4"));
}

// Each text fails at a different point: not JSON, not an object, a wrong type, a missing ID, or a
// number such as 99999999999, which is beyond a 32-bit int's 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnreadableRecordTest,
    ::testing::Values(UnreadableRecord{"NotJson", "{not json"},
                      UnreadableRecord{"NotAnObject", "[1, 2]"},
                      UnreadableRecord{"IdAsText", R"({"ID": "1"})"},
                      UnreadableRecord{"NoId", R"({"GameUrl": "x"})"},
                      UnreadableRecord{"NameAsNumber", R"({"ID": 1, "NameGame": 3})"},
                      UnreadableRecord{"IdTooLarge", R"({"ID": 99999999999})"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadText {
  const char* name;
  std::vector<std::string> entries;  // "$" stands for a well-formed entry
  size_t entriesKept;                // in this run's list, before the fault
  bool logsError;
};

class BadCatalogueTest : public CatalogueTest, public ::testing::WithParamInterface<BadText> {};

TEST_P(BadCatalogueTest, ChangesNothingStoredAndStartsNoDownload) {
  // Fills two slots first, so that the checks below have a stored total, records and files that a
  // bad catalogue could damage.
  DownloadAll(Join({Entry(1, "red.mp4", "Cats"), Entry(2, "green.mp4", "Owls")}), 2);
  std::string slot0 = Slot(0), slot1 = Slot(1);
  log->Clear();
  std::vector<std::string> entries;
  int id = 3;
  // Each "$" gets a new id from 3 on, so any download started for a well-formed entry would show
  // up in the server's count.
  for (const std::string& e : GetParam().entries)
    entries.push_back(e == "$" ? Entry(id++, "blue.mp4", "Bees") : e);
  TQcrossinstall& cross = NewRun();
  std::string text = Join(entries);
  cross.InitCrossAds(text);
  for (int i = 0; i < 10; ++i) world().Frame(1 / 60.f);
  // The list keeps the entries read before the fault while the stored total stays at 2, so after a
  // bad catalogue the two can differ.
  EXPECT_EQ(cross.listCrossInfo.size(), GetParam().entriesKept);
  EXPECT_EQ(engine::Prefs::GetInt("CROSS_TOTAL", 0), 2);
  EXPECT_EQ(Slot(0), slot0);
  EXPECT_EQ(Slot(1), slot1);
  EXPECT_TRUE(fs::exists(Cache(1)));
  EXPECT_TRUE(fs::exists(Cache(2)));
  EXPECT_EQ(server.TotalRequests(), 2);
  EXPECT_EQ(log->Count("catalogue entry is malformed"), GetParam().logsError ? 1u : 0u);
}

// Entries are read in order up to the first fault: "$", "", "$" keeps one, and the good entry
// after the gap is not reached. An empty catalogue is no fault and logs nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadCatalogueTest,
    ::testing::Values(BadText{"Empty", {}, 0, false},
                      BadText{"TrailingSeparator", {"$", "$", ""}, 2, true},
                      BadText{"EmptyEntryBetween", {"$", "", "$"}, 1, true},
                      BadText{"IdNotANumber", {"x-http://h/v.mp4-http://s/a-Name"}, 0, true},
                      BadText{"IdWithAFraction", {"$", "3.5-http://h/v.mp4-http://s/a-N"}, 1, true},
                      BadText{"ThreeFields", {"$", "4-http://h/v.mp4-http://s/a"}, 1, true},
                      BadText{"UrlTooLong",
                              {"$", "4-https://h/" + std::string(3000, 'v') + ".mp4-https://s/a-N"},
                              1,
                              true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
