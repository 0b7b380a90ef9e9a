#pragma once
// Prefs: the process-wide preference store that game code reaches through static calls. The app
// installs the store it opened; tests install one in memory.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/storage/preference_store.h"

namespace engine {

class Prefs {
 public:
  static void Install(std::shared_ptr<PreferenceStore> store);
  // The installed store; without one, a store in memory (after an error line) so nothing breaks.
  static std::shared_ptr<PreferenceStore> store();

  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) {
    return store()->GetInt(key, defaultValue);
  }
  static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
    return store()->GetString(key, defaultValue);
  }
  static bool HasKey(std::string_view key) { return store()->HasKey(key); }
  static bool SetInt(std::string_view key, int32_t value) { return store()->SetInt(key, value); }
  static bool SetString(std::string_view key, std::string_view value) {
    return store()->SetString(key, value);
  }
  static bool DeleteKey(std::string_view key) { return store()->DeleteKey(key); }
  static bool DeleteAll() { return store()->DeleteAll(); }
  static bool Flush() { return store()->Flush(); }
  static bool Transaction(const std::function<void()>& writes) {
    return store()->Transaction(writes);
  }
};

}  // namespace engine
