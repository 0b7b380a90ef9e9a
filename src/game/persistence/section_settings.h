#pragma once
// SectionSettings: the saved settings and progress, read from and written to the preference
// store on every access (nothing is cached). Booleans are stored as 1 and 0 and read as true
// only for 1; no setter flushes the store.
#include <cstdint>
#include <string_view>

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

 private:
  static bool ReadBool(std::string_view key, bool defaultValue);
  static void WriteBool(std::string_view key, bool value);
};

}  // namespace game
