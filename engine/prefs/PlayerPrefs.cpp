/*
 * Serves preference reads and writes from an in-memory map and brings the SQLite store up to date
 * in batches. Every public call locks one shared state; all but Open, Close and FilePath also open
 * the default store when none is open. SetValue and DeleteKey change the map and note the key as
 * dirty, and SaveLocked turns the dirty keys into one list of changes for PrefsDatabase. If the
 * database cannot be opened the map still works, so values then live in memory until the store is
 * closed.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <filesystem>
#include <mutex>
#include <unordered_set>

#include "engine/base/Debug.h"
#include "engine/base/Paths.h"
#include "engine/prefs/PrefsDatabase.h"

namespace engine {

namespace {

struct PrefsState {
  // Recursive: a log listener may read preferences while we log from inside a call.
  std::recursive_mutex mutex;
  // Stays true when the database failed to open, so the file is not tried again on each call.
  bool opened = false;
  std::string path;
  PrefsDatabase db;
  PrefsDatabase::Values values;
  std::unordered_set<std::string> dirty;  // set or deleted since the last Save
  bool cleared = false;                   // DeleteAll since the last Save
};

PrefsState& State() {
  static PrefsState* state = new PrefsState();  // never destroyed: usable during static teardown
  return *state;
}

std::string DefaultPath() { return Paths::PersistentDataPath() + "/prefs.db"; }

void OpenLocked(PrefsState& s, const std::string& file) {
  // Set before anything can log: a listener reading preferences re-enters EnsureOpen on this
  // thread and would otherwise start opening again.
  s.opened = true;
  s.path = file;
  std::error_code ec;
  auto parent = std::filesystem::path(file).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) Debug::LogError("PlayerPrefs->cannot create folder " + parent.string() + " (" + ec.message() + ")");
  PrefsDatabase::Values loaded;
  s.db.Open(file, loaded);
  s.values = std::move(loaded);
}

void EnsureOpen(PrefsState& s) {
  if (!s.opened) OpenLocked(s, DefaultPath());
}

// A dirty key with no entry in values is a deletion, any other is a set. Setting a, calling
// DeleteAll and setting b leaves cleared true and dirty {b}, so the batch empties the table and
// then writes b.
void SaveLocked(PrefsState& s) {
  if (!s.cleared && s.dirty.empty()) return;
  if (!s.db.IsOpen()) {
    Debug::LogError("PlayerPrefs->Save failed: no store is open for " + s.path + "; changes are kept in memory only");
    return;
  }
  // Copied, so that a listener touching the store while Save logs cannot invalidate them.
  std::vector<PrefsDatabase::Change> changes;
  changes.reserve(s.dirty.size());
  for (const std::string& key : s.dirty) {
    auto it = s.values.find(key);
    if (it == s.values.end()) changes.push_back({key, true, {}});
    else changes.push_back({key, false, it->second});
  }
  if (!s.db.Write(s.cleared, changes)) return;  // kept dirty: the next Save retries
  s.cleared = false;
  for (const auto& c : changes) s.dirty.erase(c.key);
}

void CloseLocked(PrefsState& s) {
  if (!s.opened) return;
  SaveLocked(s);
  s.db.Close();
  s.values.clear();
  s.dirty.clear();
  s.cleared = false;
  s.opened = false;
  s.path.clear();
}

void SetValue(const std::string& key, PrefValue value) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureOpen(s);
  auto it = s.values.find(key);
  if (it != s.values.end()) {
    // An unchanged value is not marked dirty, so repeating a Set adds no work to the next Save.
    if (SamePrefValue(it->second, value)) return;
    it->second = std::move(value);
  } else {
    s.values.emplace(key, std::move(value));
  }
  s.dirty.insert(key);
}

template <typename T>
T GetValue(const std::string& key, const T& def) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureOpen(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return def;
  const T* v = std::get_if<T>(&it->second);
  return v != nullptr ? *v : def;
}

}  // namespace

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { SetValue(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) { return GetValue(key, def); }
void PlayerPrefs::SetInt(const std::string& key, int32_t value) { SetValue(key, value); }
int32_t PlayerPrefs::GetInt(const std::string& key, int32_t def) { return GetValue(key, def); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { SetValue(key, value); }
float PlayerPrefs::GetFloat(const std::string& key, float def) { return GetValue(key, def); }

bool PlayerPrefs::HasKey(const std::string& key) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureOpen(s);
  return s.values.count(key) != 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureOpen(s);
  if (s.values.erase(key) != 0) s.dirty.insert(key);
}

void PlayerPrefs::DeleteAll() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureOpen(s);
  s.values.clear();
  // Earlier changes are moot once the whole table is emptied; keys set from here on are written
  // after that clear.
  s.dirty.clear();
  s.cleared = true;
}

void PlayerPrefs::Save() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureOpen(s);
  SaveLocked(s);
}

void PlayerPrefs::Open(const std::string& file) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  // Closing first tries to save pending changes to the old file, then empties the dirty set, so
  // none of them reach the new one.
  CloseLocked(s);
  OpenLocked(s, file);
}

void PlayerPrefs::Close() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  CloseLocked(s);
}

std::string PlayerPrefs::FilePath() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  // Reports the path without opening anything.
  return s.opened ? s.path : DefaultPath();
}

}  // namespace engine
