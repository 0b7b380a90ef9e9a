// Saved settings and progress: keys, defaults and the 1/0 boolean encoding on the store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/storage/preference_store.h"
#include "engine/storage/prefs.h"
#include "game/persistence/global_variable.h"
#include "game/persistence/section_settings.h"

using engine::PreferenceStore;
using engine::Prefs;
using game::SectionSettings;

namespace {

// Checks that the typed settings read and write through whichever store is installed in Prefs. The
// fixture installs a new in-memory store for each of its tests and takes it out again afterwards,
// so no value passes from one test to the next. The tests work from both sides: they write through
// SectionSettings and read the raw key, or write the raw key and read the setting. The restart
// test at the end stands outside the fixture and installs its own store in a file.
class PersistenceTest : public ::testing::Test {
 protected:
  void SetUp() override { Prefs::Install(store); }
  void TearDown() override { Prefs::Install(nullptr); }
  std::shared_ptr<PreferenceStore> store = PreferenceStore::InMemory();
};

// Saved values are found by these strings. If one changed, values saved under the old string would
// no longer be found and the setting would fall back to its default.
TEST_F(PersistenceTest, KeysAreTheStoredNames) {
  EXPECT_EQ(SectionSettings::SoundKey, "SoundKey");
  EXPECT_EQ(SectionSettings::MusicKey, "MusicKey");
  EXPECT_EQ(SectionSettings::BiggestPlayLevelKey, "BiggestPlayLevelKey");
  EXPECT_EQ(SectionSettings::FirstOpenKey, "FirstOpenKey");
  EXPECT_EQ(SectionSettings::WinAll, "WinAllKey");
  EXPECT_EQ(SectionSettings::CurrentLevelkey, "CurrentLevelKey");
  EXPECT_EQ(SectionSettings::TotalLevel(), 140);
}

TEST_F(PersistenceTest, AFreshStoreGivesTheDefaults) {
  EXPECT_TRUE(SectionSettings::SoundEnable());
  EXPECT_TRUE(SectionSettings::MusicEnable());
  EXPECT_EQ(SectionSettings::BiggestPlayLevel(), 1);
  EXPECT_EQ(SectionSettings::CurrentLevel(), 1);
  EXPECT_TRUE(SectionSettings::FirstOpen());
  EXPECT_FALSE(SectionSettings::IsWinAll());
  // Reading writes nothing.
  for (auto key : {"SoundKey", "MusicKey", "BiggestPlayLevelKey", "CurrentLevelKey", "FirstOpenKey",
                   "WinAllKey"})
    EXPECT_FALSE(store->HasKey(key)) << key;
  EXPECT_FLOAT_EQ(game::GlobalVariable::timerad, 15.0f);
}

// With no value of its own, CurrentLevel reads the highest level, here 5. Once 3 is written it
// stands alone, and raising the highest level to 9 does not move it.
TEST_F(PersistenceTest, CurrentLevelFollowsTheHighestLevelUntilWritten) {
  SectionSettings::BiggestPlayLevel(5);
  EXPECT_EQ(store->GetInt("BiggestPlayLevelKey"), 5);
  EXPECT_EQ(SectionSettings::CurrentLevel(), 5);
  SectionSettings::CurrentLevel(3);
  SectionSettings::BiggestPlayLevel(9);
  EXPECT_EQ(SectionSettings::CurrentLevel(), 3);
  EXPECT_EQ(store->GetInt("CurrentLevelKey"), 3);
}

// The setters do not clamp to 1..140: 0, 141 and -7 come back unchanged.
TEST_F(PersistenceTest, LevelSettersStoreWhateverTheyAreGiven) {
  for (int32_t level : {0, 140, 141, -7}) {
    SectionSettings::BiggestPlayLevel(level);
    SectionSettings::CurrentLevel(level);
    EXPECT_EQ(SectionSettings::BiggestPlayLevel(), level);
    EXPECT_EQ(SectionSettings::CurrentLevel(), level);
  }
}

struct BoolSetting {
  const char* key;
  bool defaultValue;
  std::function<bool()> get;
  std::function<void(bool)> set;
};

// Getter and setter share one name, so each lambda picks the overload by passing an argument or
// none.
std::vector<BoolSetting> BoolSettings() {
  using S = SectionSettings;
  return {
      {"SoundKey", true, [] { return S::SoundEnable(); }, [](bool v) { S::SoundEnable(v); }},
      {"MusicKey", true, [] { return S::MusicEnable(); }, [](bool v) { S::MusicEnable(v); }},
      {"FirstOpenKey", true, [] { return S::FirstOpen(); }, [](bool v) { S::FirstOpen(v); }},
      {"WinAllKey", false, [] { return S::IsWinAll(); }, [](bool v) { S::IsWinAll(v); }},
  };
}

TEST_F(PersistenceTest, BooleansReadTrueOnlyForOne) {
  for (const BoolSetting& s : BoolSettings()) {
    for (int32_t stored : {1, 0, 2, -1, 100}) {
      // Written to the store directly, because the boolean setter could not produce 2, -1 or 100.
      store->SetInt(s.key, stored);
      EXPECT_EQ(s.get(), stored == 1) << s.key << " holding " << stored;
    }
    // A value of the wrong type reads as absent: the default.
    store->SetString(s.key, "1");
    // WinAllKey defaults to false, so it shows that the text "1" is not converted to true.
    EXPECT_EQ(s.get(), s.defaultValue) << s.key << " holding a string";
    store->DeleteKey(s.key);
    EXPECT_EQ(s.get(), s.defaultValue) << s.key << " absent";
  }
}

TEST_F(PersistenceTest, BooleanWritesStoreOneAndZero) {
  for (const BoolSetting& s : BoolSettings()) {
    s.set(false);
    // The fallback 99 is neither 0 nor 1, so a missing value cannot pass for a written one.
    EXPECT_EQ(store->GetInt(s.key, 99), 0) << s.key;
    EXPECT_EQ(store->GetString(s.key, "not text"), "not text") << s.key;  // an integer
    EXPECT_FALSE(s.get()) << s.key;
    s.set(true);
    EXPECT_EQ(store->GetInt(s.key, 99), 1) << s.key;
    EXPECT_TRUE(s.get()) << s.key;
  }
}

// The values change behind SectionSettings, so a getter that cached its first read would fail
// here.
TEST_F(PersistenceTest, EveryReadSeesTheStoreAsItIsNow) {
  EXPECT_TRUE(SectionSettings::MusicEnable());
  store->SetInt("MusicKey", 0);
  EXPECT_FALSE(SectionSettings::MusicEnable());
  store->SetInt("BiggestPlayLevelKey", 44);
  EXPECT_EQ(SectionSettings::BiggestPlayLevel(), 44);
  Prefs::Install(PreferenceStore::InMemory());  // another store: its own values
  EXPECT_TRUE(SectionSettings::MusicEnable());
  EXPECT_EQ(SectionSettings::BiggestPlayLevel(), 1);
}

TEST(PersistenceFileTest, ProgressSurvivesARestart) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at once apart. Nothing here creates the folder, so
  // Open has to.
  fs::path dir = fs::temp_directory_path() / ("persistence_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // No local pointer is kept: it would hold the first store open past Install(nullptr), and the
  // second Open would not stand for a restart.
  Prefs::Install(PreferenceStore::Open(dir / "prefs.db"));
  SectionSettings::BiggestPlayLevel(12);
  SectionSettings::CurrentLevel(11);
  SectionSettings::SoundEnable(false);
  SectionSettings::FirstOpen(false);
  SectionSettings::IsWinAll(true);
  Prefs::Install(nullptr);  // the store closes

  Prefs::Install(PreferenceStore::Open(dir / "prefs.db"));
  EXPECT_EQ(SectionSettings::BiggestPlayLevel(), 12);
  EXPECT_EQ(SectionSettings::CurrentLevel(), 11);
  EXPECT_FALSE(SectionSettings::SoundEnable());
  // Never written above, so it still reads its default after the reopening.
  EXPECT_TRUE(SectionSettings::MusicEnable());
  EXPECT_FALSE(SectionSettings::FirstOpen());
  EXPECT_TRUE(SectionSettings::IsWinAll());
  Prefs::Install(nullptr);
  fs::remove_all(dir);
}

}  // namespace
