/*
 * Keeps key/value settings in a one-table SQLite database. Open tries the file, moves an unusable
 * one aside and tries once more, and falls back to a database in memory, so callers get a store
 * either way unless even that fails and it throws. The reads and writes share four statements
 * prepared once, which is why each call holds mutex_ while it binds, steps and resets one. A
 * failed write inside Transaction sets a flag that makes the outermost call roll everything back.
 */
#include "engine/storage/preference_store.h"

#include <sqlite3.h>

#include <ctime>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// `value` has no declared type, so SQLite keeps each value as it was bound: an integer stays an
// integer, a text stays a text. The typed getters rely on this when they check the column type.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// The files SQLite may keep beside a database.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

// Faults that mean the file is not a database this store can use (as opposed to a busy, locked,
// full or read-only one, which is left alone).
bool FileIsAtFault(int rc) {
  // The low byte is the primary code; extended codes add detail above it. SQLITE_CORRUPT_INDEX,
  // 779, is 3 * 256 + 11 and so counts as SQLITE_CORRUPT, 11.
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // e.g. a "prefs" table of another shape
      return true;
    default:
      return false;
  }
}

// Without a handle there is only the code to describe. With one, the message is that of its latest
// failed call, so it has to be read before another call or the close.
std::string Describe(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

// Runs a statement to completion; `firstText` gets the first column of its first row.
int Run(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  bool first = true;
  // SQLITE_OK comes only from the prepare and starts the stepping; SQLITE_ROW keeps it going. A
  // failed prepare skips the loop, leaves `stmt` null, which finalize accepts, and returns its own
  // code.
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && first && firstText) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      *firstText = text ? reinterpret_cast<const char*>(text) : "";
    }
    first = first && rc != SQLITE_ROW;
  }
  sqlite3_finalize(stmt);
  // SQLITE_DONE is the normal end of a statement; callers compare with SQLITE_OK alone.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  // Eight digits, T, six digits and Z: 16 characters and the closing zero fit the buffer. Two
  // stamps within one second are equal, which is why MoveAside can add a number.
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  // The link itself is looked at, not what it points to, so a dangling link still counts as a
  // taken name.
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Renames the store file (and its sidecars) to "<file>.corrupt-<UTC time>[-n]", choosing a
// name that nothing has yet. Returns the new name, or "" with `fault` set.
fs::path MoveAside(const fs::path& file, std::string& fault) {
  std::string base = file.string() + ".corrupt-" + UtcStamp();
  fs::path target = base;
  // A name is free only if its sidecar names are free too, as the sidecars are renamed along with
  // the file.
  auto taken = [](const fs::path& t) {
    if (Exists(t)) return true;
    for (const char* s : kSidecars)
      if (Exists(t.string() + s)) return true;
    return false;
  };
  // Tries the bare base first, then base-1, base-2 and so on.
  for (int n = 1; taken(target); ++n) target = base + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) {
    fault = "cannot move it aside: " + ec.message();
    return {};
  }
  // The write-ahead log can hold committed changes not yet in the main file, so it has to keep the
  // matching name. Left behind, it would also sit beside the fresh store.
  for (const char* s : kSidecars) {
    fs::path sidecar = file.string() + s;
    if (Exists(sidecar)) fs::rename(sidecar, target.string() + s, ec);
  }
  return target;
}

// Resets a statement and its bindings when a call is done with it.
struct Reset {
  sqlite3_stmt* stmt;
  ~Reset() {
    // Until it is reset, a stepped SELECT keeps its read transaction open. Clearing the bindings
    // then drops the pointers BindText handed over without a copy.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

// Binds text (never NULL, even for an empty view); the text outlives the statement's use.
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // SQLite binds NULL for a null pointer, which an empty view may have, and `key = NULL` matches
  // no row. SQLITE_STATIC means the text is not copied.
  sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                    SQLITE_STATIC);
}

void BindKey(sqlite3_stmt* stmt, std::string_view key) { BindText(stmt, 1, key); }

}  // namespace

struct PreferenceStore::Statements {
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  ~Statements() {
    // Finalizing null does nothing, so a set that Prepare filled only in part is released the same
    // way.
    for (sqlite3_stmt* s : {get, set, remove, removeAll}) sqlite3_finalize(s);
  }
};

PreferenceStore::PreferenceStore(sqlite3* db, fs::path file, std::unique_ptr<Statements> statements)
    : db_(db), file_(std::move(file)), statements_(std::move(statements)) {}

PreferenceStore::~PreferenceStore() {
  // Statements go first: sqlite3_close refuses a connection that still has unfinalized ones.
  statements_.reset();
  sqlite3_close(db_);  // the last connection checkpoints and removes the log
}

// On success the store owns `db` and closes it. On failure the caller still does, and the
// statements prepared so far are already finalized when this returns.
std::shared_ptr<PreferenceStore> PreferenceStore::Prepare(sqlite3* db, fs::path file,
                                                          std::string& fault) {
  auto statements = std::make_unique<Statements>();
  struct Query {
    sqlite3_stmt** stmt;
    const char* sql;
  };
  for (auto [stmt, sql] : {
           Query{&statements->get, "SELECT value FROM prefs WHERE key = ?1"},
           Query{&statements->set,
                 "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                 "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
           Query{&statements->remove, "DELETE FROM prefs WHERE key = ?1"},
           Query{&statements->removeAll, "DELETE FROM prefs"},
       }) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
      fault = sqlite3_errmsg(db);
      return nullptr;
    }
  }
  return std::shared_ptr<PreferenceStore>(
      new PreferenceStore(db, std::move(file), std::move(statements)));
}

// Returns null with `fault` set on failure. `unusable` is set only where the file itself is to
// blame, which tells Open to move it aside; a busy or read-only file leaves it false.
std::shared_ptr<PreferenceStore> PreferenceStore::TryOpen(const fs::path& file,
                                                          std::chrono::milliseconds busyTimeout,
                                                          std::string& fault, bool& unusable) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite may hand out a handle even when opening fails, so it is closed on this path too;
  // closing null does nothing.
  auto failed = [&](int code) {
    fault = Describe(db, code);
    unusable = FileIsAtFault(code);
    sqlite3_close(db);
    return nullptr;
  };
  if (rc != SQLITE_OK) return failed(rc);
  sqlite3_busy_timeout(db, static_cast<int>(busyTimeout.count()));
  // Checks first, so a file that turns out not to be a store is moved aside unchanged.
  std::string check;
  if ((rc = Run(db, "PRAGMA quick_check", &check)) != SQLITE_OK) return failed(rc);
  // Damage is reported as rows of text, not as an error code; a sound file, or a new empty one,
  // gives the single row "ok".
  if (check != "ok") {
    sqlite3_close(db);
    fault = "integrity check: " + check;
    unusable = true;
    return nullptr;
  }
  if ((rc = Run(db, kSchema)) != SQLITE_OK) return failed(rc);
  // From here on the store owns `db`. The later failures only return null, since closing it here
  // as well would close it twice.
  auto store = Prepare(db, file, fault);
  if (!store) {
    unusable = true;
    sqlite3_close(db);
    return nullptr;
  }
  std::string mode;
  if ((rc = Run(db, "PRAGMA journal_mode = WAL", &mode)) != SQLITE_OK) {
    fault = Describe(db, rc);
    return nullptr;  // the store closes the database
  }
  if (mode != "wal")
    Log::Info("Preference store " + file.string() + " uses journal mode " + mode +
              " (no write-ahead log on this file system)");
  // With a write-ahead log, FULL syncs the log at every commit, so a committed write survives a
  // power cut.
  if ((rc = Run(db, "PRAGMA synchronous = FULL")) != SQLITE_OK) {
    fault = Describe(db, rc);
    return nullptr;
  }
  return store;
}

std::shared_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& file,
                                                       std::chrono::milliseconds busyTimeout) {
  std::error_code ec;
  // An error here is not examined: if the folder is missing, opening the file fails and reports
  // it.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  std::string fault;
  bool unusable = false;
  std::shared_ptr<PreferenceStore> store;
  // SQLite would open a device or a FIFO too (and make its journal beside the device), so
  // anything but a regular file (a link followed) is moved aside like a damaged store.
  const fs::file_status status = fs::status(file, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    fault = fs::is_directory(status) ? "a directory is at its path" : "it is not a regular file";
    unusable = true;
  } else {
    store = TryOpen(file, busyTimeout, fault, unusable);
  }
  if (store) return store;
  // A store that is merely locked or cannot be opened stays where it is, and this run goes on in
  // memory. Only an unusable one is renamed, and the second attempt then creates a new file at the
  // freed path.
  if (unusable) {
    std::string moveFault;
    fs::path aside = MoveAside(file, moveFault);
    if (!aside.empty()) {
      Log::Error("Preference store " + file.string() + " is unusable (" + fault +
                 "); moved it aside to " + aside.string() + " and started a fresh store");
      store = TryOpen(file, busyTimeout, fault, unusable);
      if (store) return store;
    } else {
      fault += "; " + moveFault;
    }
  }
  Log::Error("Preference store " + file.string() + " could not be opened (" + fault +
             "); settings and progress are kept in memory for this run only");
  return InMemory();
}

// Uses the same schema and statements as a file, so the other methods need not know which kind
// they work on. Its contents vanish with the store.
std::shared_ptr<PreferenceStore> PreferenceStore::InMemory() {
  sqlite3* db = nullptr;
  std::string fault;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
          SQLITE_OK &&
      Run(db, kSchema) == SQLITE_OK)
    if (auto store = Prepare(db, {}, fault)) return store;
  sqlite3_close(db);
  throw std::runtime_error("SQLite cannot open a database in memory");
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* stmt = statements_->get;
  // Declared after the lock, so it is destroyed first: the shared statement is clean again before
  // another thread can use it.
  Reset reset{stmt};
  BindKey(stmt, key);
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_INTEGER) {
    sqlite3_int64 v = sqlite3_column_int64(stmt, 0);
    // A stored 3000000000 exceeds 2147483647 and gives the default instead of being cut to 32
    // bits.
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(v);
  } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    Log::Error("Preference store could not read \"" + std::string(key) +
               "\": " + sqlite3_errmsg(db_));
  }
  return defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* stmt = statements_->get;
  Reset reset{stmt};
  BindKey(stmt, key);
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_TEXT) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // Copied before `reset` runs, which ends the life of SQLite's buffer. Taking the length from
    // SQLite keeps zero bytes inside the text.
    return std::string(text, sqlite3_column_bytes(stmt, 0));
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Log::Error("Preference store could not read \"" + std::string(key) +
               "\": " + sqlite3_errmsg(db_));
  return std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* stmt = statements_->get;
  Reset reset{stmt};
  BindKey(stmt, key);
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Log::Error("Preference store could not read \"" + std::string(key) +
               "\": " + sqlite3_errmsg(db_));
  // True for a value of either type, so GetInt may still return its default for a key that exists.
  return rc == SQLITE_ROW;
}

// Expects the parameters bound and mutex_ held by the caller; it steps the statement once and
// leaves it reset and unbound, on failure too.
bool PreferenceStore::Write(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
  Reset reset{stmt};
  if (sqlite3_step(stmt) == SQLITE_DONE) return true;
  // Remembered for Transaction, so that a write whose result the callback ignores still undoes the
  // whole group.
  if (inTransaction_) transactionFailed_ = true;
  Log::Error("Preference store could not " + std::string(what) + " \"" + std::string(key) +
             "\": " + sqlite3_errmsg(db_));
  return false;
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* stmt = statements_->set;
  BindKey(stmt, key);
  sqlite3_bind_int(stmt, 2, value);
  return Write(stmt, "write", key);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* stmt = statements_->set;
  BindKey(stmt, key);
  BindText(stmt, 2, value);
  return Write(stmt, "write", key);
}

bool PreferenceStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* stmt = statements_->remove;
  BindKey(stmt, key);
  return Write(stmt, "delete", key);
}

bool PreferenceStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  return Write(statements_->removeAll, "delete", "every key");
}

bool PreferenceStore::Flush() {
  std::lock_guard lock(mutex_);
  // Copies the log into the database file and empties it, waiting for other connections up to the
  // busy timeout. Without a write-ahead log there is nothing to copy and it succeeds. Inside a
  // transaction SQLite refuses it as locked.
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  Log::Error("Preference store could not flush: " + std::string(sqlite3_errmsg(db_)));
  return false;
}

// `writes` runs with mutex_ held and calls the store's own methods, so the mutex has to let the
// same thread lock it again. Other threads wait until the group has ended.
bool PreferenceStore::Transaction(const std::function<void()>& writes) {
  std::lock_guard lock(mutex_);
  // SQLite has no BEGIN within a BEGIN, so a nested call joins the open transaction and leaves
  // commit or rollback to the outermost. False here means that some write of the whole group has
  // failed so far.
  if (inTransaction_) {
    writes();
    return !transactionFailed_;
  }
  // IMMEDIATE takes the write lock at once, so a database locked by another connection fails here,
  // before `writes` is called at all.
  if (int rc = Run(db_, "BEGIN IMMEDIATE"); rc != SQLITE_OK) {
    Log::Error("Preference store could not begin a transaction: " + Describe(db_, rc));
    return false;
  }
  inTransaction_ = true;
  transactionFailed_ = false;
  struct End {
    PreferenceStore& store;
    ~End() {
      if (store.inTransaction_) Run(store.db_, "ROLLBACK");  // `writes` threw
      store.inTransaction_ = false;
    }
  } end{*this};
  writes();
  // Cleared as soon as `writes` returns, so End rolls back only when an exception passes through;
  // the paths below end the transaction themselves.
  inTransaction_ = false;
  if (transactionFailed_) {
    Run(db_, "ROLLBACK");
    Log::Error("Preference store rolled back writes that belong together: one of them failed");
    return false;
  }
  if (int rc = Run(db_, "COMMIT"); rc != SQLITE_OK) {
    Log::Error("Preference store could not commit writes that belong together: " +
               Describe(db_, rc));
    // A commit that fails, for instance because the database is busy, can leave the transaction
    // open, and the next BEGIN would then fail.
    Run(db_, "ROLLBACK");
    return false;
  }
  return true;
}

}  // namespace engine
