// The win sequence of a drawn win: its timeline from the release, the interstitial rule, and the
// progress it stores.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/prefs.h"
#include "game/core_scene.h"
#include "game/persistence/section_settings.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace puzzle_test {
namespace {

using game::SectionSettings;

class WinTest : public PuzzleTest {
 protected:
  // Draws the winning stroke; returns with the release frame done (t = 0).
  void DrawWin() { scene->Stroke(Along(-160, 160, 10)); }

  engine::ScopedLogCapture log;
};

TEST_F(WinTest, TheTimelineFromTheRelease) {
  SectionSettings::BiggestPlayLevel(5);
  scene->Play(5);
  game::Level& level = *scene->controller->currentLevel;
  ASSERT_TRUE(scene->hintButton->activeSelf());
  DrawWin();
  // t = 0: menu state, hint button hidden, completion event, progress saved.
  EXPECT_EQ(scene->controller->currentState, State::Menu);
  EXPECT_FALSE(scene->hintButton->activeSelf());
  EXPECT_TRUE(log->Contains("Complete 05"));
  EXPECT_EQ(scene->controller->currentLevelID, 6);
  EXPECT_EQ(SectionSettings::CurrentLevel(), 6);
  EXPECT_EQ(SectionSettings::BiggestPlayLevel(), 6);
  EXPECT_FLOAT_EQ(level.winObj->alpha(), 0);

  scene->Seconds(0.1f);
  EXPECT_FLOAT_EQ(level.winObj->alpha(), 1) << "the overlay is in after 0.1 s";

  scene->Idle(59 - 6);  // t = 59 frames
  EXPECT_TRUE(level.poseBefore->activeSelf());
  EXPECT_FALSE(level.poseAfter->activeSelf());
  scene->Idle();  // t = 1 s
  EXPECT_FALSE(level.poseBefore->activeSelf());
  EXPECT_TRUE(level.poseAfter->activeSelf());

  scene->Idle(59);
  EXPECT_FALSE(log->Contains("ShowWinPopup"));
  scene->Idle();  // t = 2 s
  EXPECT_EQ(log->Count("ShowWinPopup"), 1u);

  scene->Idle(59);
  EXPECT_FALSE(scene->winPopup->gameObject().activeSelf());
  EXPECT_TRUE(scene->gamePlay->gameObject().activeSelf());
  scene->Idle();  // t = 3 s
  EXPECT_TRUE(scene->winPopup->gameObject().activeSelf());
  EXPECT_FALSE(scene->gamePlay->gameObject().activeSelf());
  EXPECT_EQ(scene->controller->currentState, State::Menu);
  EXPECT_EQ(log->Count("ShowWinPopup"), 1u);
}

// Asked for when the advanced level number is above 3: after winning level 3 and later.
TEST_F(WinTest, TheInterstitialFollowsWinsFromLevelThreeOn) {
  for (auto [won, asks] : {std::pair{1, false}, {2, false}, {3, true}, {4, true}, {139, true}}) {
    SCOPED_TRACE("level " + std::to_string(won));
    log->Clear();
    scene->Play(won);
    DrawWin();
    scene->Seconds(3);
    EXPECT_TRUE(scene->winPopup->gameObject().activeSelf());
    EXPECT_EQ(log->Contains("ShowWinPopup"), asks);
    scene->winPopup->gameObject().SetActive(false);
  }
}

struct ProgressCase {
  int won, biggestBefore;
  int current, biggest;  // stored after the win
};

TEST_F(WinTest, ProgressAfterAWin) {
  for (ProgressCase c :
       {ProgressCase{10, 10, 11, 11}, ProgressCase{4, 10, 5, 10}, ProgressCase{1, 1, 2, 2},
        ProgressCase{139, 139, 140, 140}, ProgressCase{140, 140, 140, 140}}) {
    SCOPED_TRACE("level " + std::to_string(c.won));
    SectionSettings::BiggestPlayLevel(c.biggestBefore);
    scene->Play(c.won);
    DrawWin();
    EXPECT_EQ(scene->controller->currentLevelID, c.current);
    EXPECT_EQ(store->GetInt("CurrentLevelKey", -1), c.current);
    EXPECT_EQ(store->GetInt("BiggestPlayLevelKey", -1), c.biggest);
  }
}

// The progress of a win in a store file, read by a second connection as the next run would.
class WinStoredTest : public WinTest {
 public:
  std::pair<int, int> Stored() const {
    return {reader->GetInt("BiggestPlayLevelKey", -1), reader->GetInt("CurrentLevelKey", -1)};
  }

 protected:
  void SetUp() override {
    WinTest::SetUp();
    file = temp_.path() / "prefs.db";
    // A short wait for a lock: the locked-store case need not wait out the game's own.
    fileStore = engine::PreferenceStore::Open(file, std::chrono::milliseconds(20));
    fileStore->SetInt("FirstOpenKey", 0);
    engine::Prefs::Install(fileStore);
    SectionSettings::BiggestPlayLevel(5);
    scene->Play(5);
    reader = engine::PreferenceStore::Open(file);
  }
  const test::TempFolder temp_{"win_store"};  // goes after the stores below are closed
  std::filesystem::path file;
  std::shared_ptr<engine::PreferenceStore> fileStore, reader;
};

// What the store holds at the moment the completion line is logged.
class StoredAtLine : public engine::LogSink {
 public:
  StoredAtLine(const WinStoredTest& test, std::string line) : test_(test), line_(std::move(line)) {}
  void Write(engine::LogLevel, std::string_view line) override {
    if (line == line_) stored = test_.Stored();
  }
  std::pair<int, int> stored{0, 0};

 private:
  const WinStoredTest& test_;
  std::string line_;
};

TEST_F(WinStoredTest, ProgressIsCommittedBeforeTheWinIsLogged) {
  auto sink = std::make_shared<StoredAtLine>(*this, "Complete 05");
  engine::Log::AddSink(sink);
  DrawWin();
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(sink->stored, std::pair(6, 6));
}

// A full disk lets the store's write-ahead log grow by one commit, or by none: the two values of
// the win are stored together or not at all.
TEST_F(WinStoredTest, AFullDiskStoresBothValuesOrNeither) {
  constexpr std::uintmax_t kHeader = 32, kFrame = 24 + 4096;  // a frame: one changed page
  const std::pair before = Stored();
  for (auto [room, stored] : {std::pair{std::uintmax_t{0}, before}, {kFrame, std::pair(6, 6)}}) {
    SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
    scene->Play(5);
    // Where the next frame goes: past the last whole one (a failed write may leave a part).
    std::uintmax_t wal = std::filesystem::file_size(file.string() + "-wal");
    wal = kHeader + (wal - kHeader) / kFrame * kFrame;
    {
      testing_support::ScopedFileSizeLimit full(wal + room + kFrame / 2);
      DrawWin();
    }
    EXPECT_EQ(Stored(), stored);
    EXPECT_TRUE(log->Contains("Complete 05"));
  }
}

// A win the full disk refused: the running game goes on from it, and it reaches the store at the
// first chance once there is room: the next level's load, a setting change, or the retry timer.
TEST_F(WinStoredTest, AWinTheFullDiskRefusedIsStoredAtTheNextChance) {
  constexpr std::uintmax_t kFrame = 24 + 4096;
  const std::vector<std::pair<const char*, std::function<void()>>> chances = {
      {"the next level", [&] { scene->controller->NextLevel(); }},
      {"a setting", [&] { scene->sound->MusicEnable(false); }},
      {"the timer",
       [&] {
         scene->Seconds(9.5f);
         EXPECT_EQ(Stored(), std::pair(5, 5)) << "not before 10 s";
         scene->Seconds(0.5f);
       }},
  };
  for (const auto& [chance, take] : chances) {
    SCOPED_TRACE(chance);
    SectionSettings::CurrentLevel(5);
    scene->Play(5);
    ASSERT_EQ(Stored(), std::pair(5, 5));
    log->Clear();
    {
      testing_support::ScopedFileSizeLimit full(std::filesystem::file_size(file.string() + "-wal") +
                                                kFrame / 2);
      DrawWin();
      scene->Idle();
    }
    EXPECT_EQ(Stored(), std::pair(5, 5));
    EXPECT_TRUE(log->Contains("kept for this run"));
    EXPECT_EQ(SectionSettings::BiggestPlayLevel(), 6) << "the running game has the win";
    EXPECT_EQ(SectionSettings::CurrentLevel(), 6);
    take();
    EXPECT_EQ(Stored(), std::pair(6, 6));
    EXPECT_TRUE(log->Contains("kept since a failed write are stored now"));
    EXPECT_FALSE(SectionSettings::HasUnsaved());
    SectionSettings::BiggestPlayLevel(5);
  }
}

// Another program holds the store's write lock: the win stores nothing, says so, and play goes on
// to the next level.
TEST_F(WinStoredTest, ALockedStoreLosesTheWinsValuesTogetherAndPlayGoesOn) {
  const std::pair before = Stored();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  DrawWin();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(Stored(), before);
  EXPECT_TRUE(log->Contains("Preference store could not begin a transaction"));
  EXPECT_TRUE(log->Contains("Complete 05"));
  EXPECT_EQ(scene->controller->currentLevelID, 6);
}

// The level's own steps end with it: leaving the level during its presentation opens no dialog.
TEST_F(WinTest, LeavingTheLevelDropsItsPresentation) {
  scene->Play(5);
  DrawWin();
  scene->Seconds(0.5f);
  scene->controller->DestroyLevel();
  scene->Seconds(3);
  EXPECT_FALSE(scene->winPopup->gameObject().activeSelf());
  EXPECT_FALSE(log->Contains("ShowWinPopup"));
  EXPECT_EQ(SectionSettings::CurrentLevel(), 6) << "progress was saved at the release";
}

TEST_F(WinTest, TheWinDialogShrinksTheLevelOntoItsBoard) {
  scene->Play(5);
  engine::Transform& root = scene->controller->currentLevel->transform();
  const Vec3 focus = scene->controller->currentLevel->focusWin->position();
  const Vec3 board = scene->winPopup->boardShowLevel->position();
  DrawWin();
  scene->Seconds(3.5f);
  EXPECT_NEAR(root.localScale().x, 0.9f, 1e-5);
  const Vec3 at = root.position();
  EXPECT_NEAR(at.x, board.x - 0.9f * focus.x, 1e-4);
  EXPECT_NEAR(at.y, board.y - 0.9f * focus.y, 1e-4);
  scene->Seconds(0.5f);
  EXPECT_FLOAT_EQ(scene->winPopup->container->alpha(), 1);
}

}  // namespace
}  // namespace puzzle_test
