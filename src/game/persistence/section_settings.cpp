/*
 * Turns typed settings into integer entries of the preference store, with booleans passing through
 * one pair of helpers and each getter naming the value that an unwritten key reads as.
 */
#include "game/persistence/section_settings.h"

#include "engine/storage/prefs.h"

namespace game {

using engine::Prefs;

bool SectionSettings::ReadBool(std::string_view key, bool defaultValue) {
  // The default goes through the same comparison as a stored value, so a stored 2 reads as false
  // even when the default is true.
  return Prefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void SectionSettings::WriteBool(std::string_view key, bool value) {
  Prefs::SetInt(key, value ? 1 : 0);
}

bool SectionSettings::SoundEnable() { return ReadBool(SoundKey, true); }
void SectionSettings::SoundEnable(bool on) { WriteBool(SoundKey, on); }

bool SectionSettings::MusicEnable() { return ReadBool(MusicKey, true); }
void SectionSettings::MusicEnable(bool on) { WriteBool(MusicKey, on); }

int32_t SectionSettings::BiggestPlayLevel() { return Prefs::GetInt(BiggestPlayLevelKey, 1); }
void SectionSettings::BiggestPlayLevel(int32_t level) { Prefs::SetInt(BiggestPlayLevelKey, level); }

int32_t SectionSettings::CurrentLevel() {
  // The fallback is a second read: with neither key written the result is 1, with only a biggest
  // level of 12 stored it is 12.
  return Prefs::GetInt(CurrentLevelkey, BiggestPlayLevel());
}
void SectionSettings::CurrentLevel(int32_t level) { Prefs::SetInt(CurrentLevelkey, level); }

bool SectionSettings::FirstOpen() { return ReadBool(FirstOpenKey, true); }
void SectionSettings::FirstOpen(bool first) { WriteBool(FirstOpenKey, first); }

bool SectionSettings::IsWinAll() { return ReadBool(WinAll, false); }
void SectionSettings::IsWinAll(bool won) { WriteBool(WinAll, won); }

}  // namespace game
