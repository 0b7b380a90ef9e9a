#pragma once
// SectionSettings: the saved settings and progress, read from and written to the preference
// store on every access (nothing is cached). Booleans are stored as 1 and 0 and read as true
// only for 1; no setter flushes the store.
//
// A write the store cannot commit (a full disk, a lock held elsewhere) is not lost: its values
// are kept in memory, read back in place of the store's for the rest of the run, and committed
// with the next write or by StoreUnsaved().
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

namespace game {

class SectionSettings {
 public:
  static constexpr std::string_view SoundKey = "SoundKey";
  static constexpr std::string_view MusicKey = "MusicKey";
  static constexpr std::string_view BiggestPlayLevelKey = "BiggestPlayLevelKey";
  static constexpr std::string_view FirstOpenKey = "FirstOpenKey";
  static constexpr std::string_view WinAll = "WinAllKey";
  static constexpr std::string_view CurrentLevelkey = "CurrentLevelKey";

  // The number of levels, numbered 1 to TotalLevel.
  static constexpr int32_t TotalLevel() { return 140; }

  // Sound effects switch; default on.
  static bool SoundEnable();
  static void SoundEnable(bool on);
  // Music switch; default on.
  static bool MusicEnable();
  static void MusicEnable(bool on);
  // The highest level unlocked; default 1.
  static int32_t BiggestPlayLevel();
  static void BiggestPlayLevel(int32_t level);
  // The level "play" opens; until first written it follows BiggestPlayLevel.
  static int32_t CurrentLevel();
  static void CurrentLevel(int32_t level);
  // The first run of the game; default true.
  static bool FirstOpen();
  static void FirstOpen(bool first);
  // The last level has been won; default false.
  static bool IsWinAll();
  static void IsWinAll(bool won);

  // The progress of a win, committed together: the highest level when it rises, and the current
  // level. False when it was kept unsaved.
  static bool SaveProgress(std::optional<int32_t> biggestPlayLevel, int32_t currentLevel);
  // Commits the values that failed to commit before; true when nothing is left unsaved.
  static bool StoreUnsaved();
  static bool HasUnsaved();

 private:
  static int32_t ReadInt(std::string_view key, int32_t defaultValue);
  static bool ReadBool(std::string_view key, bool defaultValue);
  static void WriteBool(std::string_view key, bool value);
  // Adds `values` to the unsaved ones and commits them all in one transaction.
  static bool Write(std::initializer_list<std::pair<std::string_view, int32_t>> values);
};

}  // namespace game
