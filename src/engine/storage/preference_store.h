#pragma once
// PreferenceStore: integer and string values by key in an SQLite database, one row per key.
//
// Every write is its own committed transaction in write-ahead-log mode with synchronous=FULL, so
// a value that was set survives a crash or a power cut; writes that belong together are made in
// one transaction with Transaction(). Flush() checkpoints the log into the
// database file. A store file that is not a usable database is moved aside (never overwritten)
// and a fresh store takes its place.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
 public:
  // How long a call waits for another connection (another instance of the game) to release the
  // file before it fails.
  static constexpr std::chrono::milliseconds kBusyTimeout{2000};

  // The store in `file` (created with its folders when absent), whose calls wait up to
  // `busyTimeout` for a lock. Never null: when the file cannot be used even after moving it aside,
  // the store lives in memory for this run.
  static std::shared_ptr<PreferenceStore> Open(
      const std::filesystem::path& file, std::chrono::milliseconds busyTimeout = kBusyTimeout);
  // A store that keeps nothing beyond its own lifetime (tests, and the last resort of Open).
  static std::shared_ptr<PreferenceStore> InMemory();

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // A value stored with the other type reads as absent.
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  bool HasKey(std::string_view key) const;

  // Each returns false, after an error line, when the write could not be committed.
  bool SetInt(std::string_view key, int32_t value);
  bool SetString(std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view key);
  bool DeleteAll();
  bool Flush();

  // Runs `writes`, the setter calls of this store that belong together, as one transaction: the
  // store then holds all of their values or, when one of them or the commit fails (an error line
  // each), none. Other threads' calls wait until it ends; a nested call joins the outer one.
  // Returns whether the values were committed.
  bool Transaction(const std::function<void()>& writes);

  // The database file; empty for a store in memory.
  const std::filesystem::path& file() const { return file_; }
  bool persistent() const { return !file_.empty(); }

 private:
  struct Statements;
  PreferenceStore(sqlite3* db, std::filesystem::path file, std::unique_ptr<Statements> statements);
  // Opens and checks the database; on failure sets `fault` and, if the file itself is at fault,
  // `unusable`.
  static std::shared_ptr<PreferenceStore> TryOpen(const std::filesystem::path& file,
                                                  std::chrono::milliseconds busyTimeout,
                                                  std::string& fault, bool& unusable);
  static std::shared_ptr<PreferenceStore> Prepare(sqlite3* db, std::filesystem::path file,
                                                  std::string& fault);
  // Runs a bound write statement; false after an error line.
  bool Write(sqlite3_stmt* statement, std::string_view what, std::string_view key);

  sqlite3* db_;
  std::filesystem::path file_;
  std::unique_ptr<Statements> statements_;
  mutable std::recursive_mutex mutex_;  // recursive: a transaction's writes lock it again
  bool inTransaction_ = false;
  bool transactionFailed_ = false;  // a write of the open transaction failed
};

}  // namespace engine
