#pragma once
// The SQLite file behind PlayerPrefs: one table of (key, type, value), WAL journal. Opening
// checks the file and moves an unreadable one aside; writes are one transaction per batch.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/prefs/PrefValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsDatabase {
 public:
  using Values = std::unordered_map<std::string, PrefValue>;
  // A key with its new value, or with none when it was deleted.
  struct Change {
    std::string key;
    bool deleted = false;
    PrefValue value;
  };

  PrefsDatabase() = default;
  ~PrefsDatabase();
  PrefsDatabase(const PrefsDatabase&) = delete;
  PrefsDatabase& operator=(const PrefsDatabase&) = delete;

  // Opens or creates the store and reads every row into values. A corrupt file (not a
  // database, failed quick check, wrong schema) is renamed to "<path>.corrupt-<unix seconds>"
  // with its -wal/-shm and a fresh store is created. False when no store could be opened
  // (locked, unwritable folder); the file is then left as it is.
  bool Open(const std::string& path, Values& values);
  bool IsOpen() const { return db_ != nullptr; }
  // One transaction: all rows removed first when clearAll, then the changes. False (nothing
  // written) on failure.
  bool Write(bool clearAll, const std::vector<Change>& changes);
  void Close();

 private:
  struct Failure;
  bool TryOpen(const std::string& path, Values& values, Failure& failure);
  bool CreateSchema(Failure& failure);
  bool CheckSchema(bool& empty, Failure& failure);
  bool Prepare(Failure& failure);
  bool Load(Values& values, Failure& failure);
  bool Exec(const char* sql, Failure& failure);
  bool MoveAside(const std::string& path, std::string& movedTo);
  void FailWrite(const char* what);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
  std::string path_;
};

}  // namespace engine
