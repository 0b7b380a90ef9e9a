/*
 * Reads and writes settings through a small map of values that the preference store has not yet
 * accepted. Every setter ends in Write, which merges its values into that map and commits the
 * whole map; every getter ends in ReadInt, which looks in the map before the store. The map is
 * shared by the whole process and has no lock of its own.
 */
#include "game/persistence/section_settings.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/prefs.h"

namespace game {

using engine::Prefs;

namespace {

using Values = std::map<std::string, int32_t, std::less<>>;

// Values whose commit failed, kept for the store they were meant for: a store installed in its
// place (a new run of the game in one process) starts with none.
Values& UnsavedValues() {
  // Weak, so this does not keep a replaced store alive; an expired one locks to null and cannot be
  // mistaken for a new store at the same address.
  static std::weak_ptr<engine::PreferenceStore> keptFor;
  static Values unsaved;
  std::shared_ptr<engine::PreferenceStore> store = Prefs::store();
  if (keptFor.lock() != store) {
    keptFor = store;
    unsaved.clear();
  }
  return unsaved;
}

// Commits `values` in one transaction and empties them; false, keeping them, when it fails.
bool Commit(Values& values) {
  const bool stored = Prefs::Transaction([&] {
    for (const auto& [key, value] : values) Prefs::SetInt(key, value);
  });
  if (stored) values.clear();
  return stored;
}

}  // namespace

int32_t SectionSettings::ReadInt(std::string_view key, int32_t defaultValue) {
  const auto& unsaved = UnsavedValues();
  // An unsaved value is newer than the stored one, so it wins.
  if (auto it = unsaved.find(key); it != unsaved.end()) return it->second;
  return Prefs::GetInt(key, defaultValue);
}

bool SectionSettings::ReadBool(std::string_view key, bool defaultValue) {
  return ReadInt(key, defaultValue ? 1 : 0) == 1;
}

void SectionSettings::WriteBool(std::string_view key, bool value) { Write({{key, value ? 1 : 0}}); }

bool SectionSettings::Write(std::initializer_list<std::pair<std::string_view, int32_t>> values) {
  auto& unsaved = UnsavedValues();
  // Taken before the insertion below, which fills the map. Only the first failure logs an error:
  // if a sound write fails and then a music write fails too, the second is silent, and a third
  // that succeeds commits all three values.
  const bool alreadyUnsaved = !unsaved.empty();
  // A later value for the same key replaces the earlier one, so only the newest is committed.
  for (auto [key, value] : values) unsaved.insert_or_assign(std::string(key), value);
  if (alreadyUnsaved) return StoreUnsaved();
  if (Commit(unsaved)) return true;
  engine::Log::Error(
      "Settings and progress could not be stored; they are kept for this run and stored at the "
      "next chance");
  return false;
}

bool SectionSettings::StoreUnsaved() {
  auto& unsaved = UnsavedValues();
  if (unsaved.empty()) return true;
  if (!Commit(unsaved)) return false;
  engine::Log::Info("Settings and progress kept since a failed write are stored now");
  return true;
}

bool SectionSettings::HasUnsaved() { return !UnsavedValues().empty(); }

bool SectionSettings::SaveProgress(std::optional<int32_t> biggestPlayLevel, int32_t currentLevel) {
  // The stored highest level is left as it is.
  if (!biggestPlayLevel) return Write({{CurrentLevelkey, currentLevel}});
  return Write({{BiggestPlayLevelKey, *biggestPlayLevel}, {CurrentLevelkey, currentLevel}});
}

bool SectionSettings::SoundEnable() { return ReadBool(SoundKey, true); }
void SectionSettings::SoundEnable(bool on) { WriteBool(SoundKey, on); }

bool SectionSettings::MusicEnable() { return ReadBool(MusicKey, true); }
void SectionSettings::MusicEnable(bool on) { WriteBool(MusicKey, on); }

int32_t SectionSettings::BiggestPlayLevel() { return ReadInt(BiggestPlayLevelKey, 1); }
void SectionSettings::BiggestPlayLevel(int32_t level) { Write({{BiggestPlayLevelKey, level}}); }

// If the highest level is 12 and no current level was written, this gives 12; once 5 is written it
// stays 5 even when the highest level rises.
int32_t SectionSettings::CurrentLevel() { return ReadInt(CurrentLevelkey, BiggestPlayLevel()); }
void SectionSettings::CurrentLevel(int32_t level) { Write({{CurrentLevelkey, level}}); }

bool SectionSettings::FirstOpen() { return ReadBool(FirstOpenKey, true); }
void SectionSettings::FirstOpen(bool first) { WriteBool(FirstOpenKey, first); }

bool SectionSettings::IsWinAll() { return ReadBool(WinAll, false); }
void SectionSettings::IsWinAll(bool won) { WriteBool(WinAll, won); }

}  // namespace game
