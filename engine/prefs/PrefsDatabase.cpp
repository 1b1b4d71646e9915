/*
 * Keeps preferences in one SQLite table, read whole at open and changed in batches of one
 * transaction each. Open runs TryOpen, which checks integrity and schema before its first write to
 * the file, then switches to WAL, creates the table if the file is new, prepares the statements
 * and loads the rows. Each step reports through a Failure, whose corrupt flag decides between
 * giving up and moving the file aside for a second try. Write reuses the three prepared
 * statements, so it needs a successful Open, and it rolls back a failed batch through FailWrite.
 */
#include "engine/prefs/PrefsDatabase.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "engine/base/Clock.h"
#include "engine/base/Debug.h"

namespace engine {

namespace {

// Kept in the file's user_version, where 0 marks a file that has not been set up yet.
constexpr int kSchemaVersion = 1;
// Compared byte for byte with the stored schema on open.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
// Another process holding the file (a second desktop instance) is waited for this long.
constexpr int kBusyTimeoutMs = 1000;

// These numbers are stored in each row's type column, so renumbering them would misread existing
// stores.
enum StoredType : int { kString = 0, kInt = 1, kFloat = 2 };

// The low byte of an extended result code is its primary code: 267 (SQLITE_CORRUPT_VTAB) masks to
// 11, SQLITE_CORRUPT. Codes such as busy or cannot-open give false, so the file is kept in place.
bool IsCorruptCode(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// Step a statement that returns at most one text row; out receives its first column.
int StepText(sqlite3_stmt* stmt, std::string& out) {
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
  }
  return rc;
}

}  // namespace

// Why an open attempt failed. The setters return false so that a step can record the reason and
// leave in one statement.
struct PrefsDatabase::Failure {
  bool corrupt = false;
  std::string reason;

  bool Set(sqlite3* db, int rc, const std::string& what) {
    corrupt = IsCorruptCode(rc);
    // The message is copied now, because it belongs to the connection, which Open closes before
    // logging.
    reason = what + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return false;
  }
  bool SetCorrupt(const std::string& what) {
    corrupt = true;
    reason = what;
    return false;
  }
};

PrefsDatabase::~PrefsDatabase() { Close(); }

bool PrefsDatabase::Open(const std::string& path, Values& values) {
  Close();
  Failure failure;
  Values loaded;
  if (TryOpen(path, loaded, failure)) {
    values = std::move(loaded);
    return true;
  }
  Close();
  if (!failure.corrupt) {
    Debug::LogError("PlayerPrefs->cannot open store " + path + " (" + failure.reason +
                    "); preferences are kept in memory only");
    return false;
  }
  std::string movedTo;
  if (!MoveAside(path, movedTo)) return false;
  Debug::LogError("PlayerPrefs->store " + path + " is unreadable (" + failure.reason + "), moved aside to " + movedTo +
                  "; starting a fresh store");
  Failure fresh;
  loaded.clear();
  if (TryOpen(path, loaded, fresh)) {
    values = std::move(loaded);
    return true;
  }
  Close();
  Debug::LogError("PlayerPrefs->cannot create store " + path + " (" + fresh.reason +
                  "); preferences are kept in memory only");
  return false;
}

bool PrefsDatabase::TryOpen(const std::string& path, Values& values, Failure& failure) {
  path_ = path;
  int rc =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite usually hands back a handle even when opening fails; it stays in db_ for the message
  // and for Close to release.
  if (rc != SQLITE_OK) return failure.Set(db_, rc, "open");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Checked before anything is written, so a foreign or damaged file (and its WAL) is left as it
  // was; until then closing must not checkpoint into it either.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return failure.Set(db_, rc, "quick check");
  std::string check;
  rc = StepText(stmt, check);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) return failure.Set(db_, rc, "quick check");
  if (check != "ok") return failure.SetCorrupt("quick check: " + check);

  bool empty = false;
  if (!CheckSchema(empty, failure)) return false;

  rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return failure.Set(db_, rc, "journal mode");
  std::string mode;
  rc = StepText(stmt, mode);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) return failure.Set(db_, rc, "journal mode");
  if (mode != "wal") Debug::LogWarning("PlayerPrefs->store " + path + " runs in journal mode " + mode);
  // FULL: a completed Save survives power loss too, at one WAL sync per Save.
  if (!Exec("PRAGMA synchronous=FULL", failure)) return false;

  // The table has to exist before Prepare and Load, whose statements name it.
  if (empty && !CreateSchema(failure)) return false;
  if (!Prepare(failure) || !Load(values, failure)) return false;
  // The file has passed every step, so closing may again fold the WAL into it.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return true;
}

// empty means version 0 with no tables. A file with version 0 and some table, or with version 2,
// counts as corrupt and is later moved aside. Tables besides prefs are tolerated when the version
// and the prefs definition match.
bool PrefsDatabase::CheckSchema(bool& empty, Failure& failure) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return failure.Set(db_, rc, "schema");
  rc = sqlite3_step(stmt);
  int64_t version = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) return failure.Set(db_, rc, "schema");

  rc = sqlite3_prepare_v2(db_, "SELECT name, sql FROM sqlite_master WHERE type = 'table'", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return failure.Set(db_, rc, "schema");
  int tables = 0;
  std::string prefsSql;
  bool hasPrefs = false;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    ++tables;
    const unsigned char* name = sqlite3_column_text(stmt, 0);
    const unsigned char* sql = sqlite3_column_text(stmt, 1);
    if (name != nullptr && std::string(reinterpret_cast<const char*>(name)) == "prefs") {
      hasPrefs = true;
      prefsSql = sql != nullptr ? reinterpret_cast<const char*>(sql) : "";
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return failure.Set(db_, rc, "schema");

  empty = version == 0 && tables == 0;
  if (empty) return true;
  // SQLite keeps the text of the CREATE statement as written, so even a spacing change in
  // kCreateTable would make existing stores fail here.
  if (version != kSchemaVersion || !hasPrefs || prefsSql != kCreateTable)
    return failure.SetCorrupt("wrong schema (version " + std::to_string(version) + ")");
  return true;
}

// Table and version are committed together, so an interrupted setup leaves the file empty, not
// with a table at version 0, which CheckSchema would reject.
bool PrefsDatabase::CreateSchema(Failure& failure) {
  std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                    "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT";
  if (Exec(sql.c_str(), failure)) return true;
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

bool PrefsDatabase::Prepare(Failure& failure) {
  struct {
    const char* sql;
    sqlite3_stmt** stmt;
  } const statements[] = {
      {"INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", &upsert_},
      {"DELETE FROM prefs WHERE key = ?1", &erase_},
      {"DELETE FROM prefs", &clear_},
  };
  for (const auto& s : statements) {
    int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
    if (rc != SQLITE_OK) return failure.Set(db_, rc, "prepare");
  }
  return true;
}

bool PrefsDatabase::Load(Values& values, Failure& failure) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return failure.Set(db_, rc, "load");
  int skipped = 0;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    // SQLite gives a null pointer for a zero-length blob, hence the length of 0 in that case,
    // which makes an empty key.
    const void* keyBytes = sqlite3_column_blob(stmt, 0);
    std::string key(static_cast<const char*>(keyBytes), keyBytes != nullptr ? sqlite3_column_bytes(stmt, 0) : 0);
    switch (sqlite3_column_int64(stmt, 1)) {
      case kString: {
        const void* bytes = sqlite3_column_blob(stmt, 2);
        values[std::move(key)] =
            std::string(static_cast<const char*>(bytes), bytes != nullptr ? sqlite3_column_bytes(stmt, 2) : 0);
        break;
      }
      case kInt: {
        int64_t v = sqlite3_column_int64(stmt, 2);
        // SQLite integers have 64 bits; 3000000000 exceeds 2147483647, so such a row is skipped
        // instead of being cut to 32 bits.
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
          ++skipped;
          break;
        }
        values[std::move(key)] = static_cast<int32_t>(v);
        break;
      }
      case kFloat:
        // NaN is stored as NULL (SQLite has no NaN).
        values[std::move(key)] = sqlite3_column_type(stmt, 2) == SQLITE_NULL
                                     ? std::numeric_limits<float>::quiet_NaN()
                                     : static_cast<float>(sqlite3_column_double(stmt, 2));
        break;
      default: ++skipped; break;
    }
  }
  sqlite3_finalize(stmt);
  // The loop also ends on an error, so anything but DONE fails the load rather than passing off a
  // partial map as complete.
  if (rc != SQLITE_DONE) return failure.Set(db_, rc, "load");
  // Rows we cannot read stay in the file untouched.
  if (skipped > 0)
    Debug::LogWarning("PlayerPrefs->store " + path_ + ": skipped " + std::to_string(skipped) + " unreadable rows");
  return true;
}

bool PrefsDatabase::Exec(const char* sql, Failure& failure) {
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failure.Set(db_, rc, sql);
  return true;
}

// Moves the main file, then its -wal and -shm if present, keeping the suffixes so the copy still
// matches its WAL by name. Candidate names run base, base.1, base.2 until neither the name nor its
// -wal exists.
bool PrefsDatabase::MoveAside(const std::string& path, std::string& movedTo) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string base = path + ".corrupt-" + std::to_string(Clock::UnixMillis() / 1000);
  // Never overwrite an earlier aside copy from the same second.
  movedTo = base;
  for (int n = 1; fs::exists(movedTo, ec) || fs::exists(movedTo + "-wal", ec); ++n)
    movedTo = base + "." + std::to_string(n);

  fs::rename(path, movedTo, ec);
  if (ec) {
    Debug::LogError("PlayerPrefs->store " + path + " is unreadable and cannot be moved aside (" + ec.message() +
                    "); preferences are kept in memory only");
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!fs::exists(path + suffix, ec)) continue;
    fs::rename(path + suffix, movedTo + suffix, ec);
    // A leftover WAL would be replayed into the fresh store.
    if (ec) {
      Debug::LogError("PlayerPrefs->cannot move aside " + path + suffix + " (" + ec.message() +
                      "); preferences are kept in memory only");
      return false;
    }
  }
  return true;
}

bool PrefsDatabase::Write(bool clearAll, const std::vector<Change>& changes) {
  if (db_ == nullptr) return false;
  // IMMEDIATE takes the write lock at once, so waiting for another process happens here and not
  // partway through the batch.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    FailWrite("begin");
    return false;
  }
  // Reset makes the statement usable for the next change, and clearing drops the pointers into the
  // caller's data. The result of the step is what counts.
  auto run = [this](sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
  };
  if (clearAll && !run(clear_)) {
    FailWrite("clear");
    return false;
  }
  for (const Change& c : changes) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying; changes outlives each step, so
    // the bytes stay valid.
    sqlite3_stmt* stmt = c.deleted ? erase_ : upsert_;
    // data() is never null, so an empty key or value binds as an empty blob, not NULL.
    int rc = sqlite3_bind_blob64(stmt, 1, c.key.data(), c.key.size(), SQLITE_STATIC);
    if (rc == SQLITE_OK && !c.deleted) {
      if (const std::string* s = std::get_if<std::string>(&c.value)) {
        sqlite3_bind_int(stmt, 2, kString);
        rc = sqlite3_bind_blob64(stmt, 3, s->data(), s->size(), SQLITE_STATIC);
      } else if (const int32_t* i = std::get_if<int32_t>(&c.value)) {
        sqlite3_bind_int(stmt, 2, kInt);
        sqlite3_bind_int(stmt, 3, *i);
      } else {
        // Widening to double loses nothing, so Load can narrow it back to the same value.
        float f = std::get<float>(c.value);
        sqlite3_bind_int(stmt, 2, kFloat);
        if (std::isnan(f)) sqlite3_bind_null(stmt, 3);
        else sqlite3_bind_double(stmt, 3, f);
      }
    }
    if (rc != SQLITE_OK) {  // too big for SQLite
      sqlite3_clear_bindings(stmt);
      FailWrite("bind");
      return false;
    }
    if (!run(stmt)) {
      FailWrite(c.deleted ? "delete" : "write");
      return false;
    }
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    FailWrite("commit");
    return false;
  }
  return true;
}

// The message is copied first because ROLLBACK replaces it. Autocommit is on when no transaction
// is open, as after a failed BEGIN or when SQLite has already rolled back by itself, and then no
// ROLLBACK is sent.
void PrefsDatabase::FailWrite(const char* what) {
  std::string message = sqlite3_errmsg(db_);
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  Debug::LogError("PlayerPrefs->Save failed (" + std::string(what) + ": " + message + ") for " + path_ +
                  "; changes are kept and written by the next Save");
}

// Statements go first: sqlite3_close refuses a connection that still has unfinalized ones. Null
// handles are accepted, so it can run twice or after a TryOpen that stopped halfway.
void PrefsDatabase::Close() {
  for (sqlite3_stmt** stmt : {&upsert_, &erase_, &clear_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_ != nullptr) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

}  // namespace engine
