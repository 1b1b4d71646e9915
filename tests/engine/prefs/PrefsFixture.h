#pragma once
// Shared fixture: a temp folder holding the store, and raw SQLite access to check the file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Paths.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/TempDir.h"

namespace test {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PlayerPrefs::Close();
    // Keeps an accidental default open inside the temp folder.
    engine::Paths::SetPersistentDataPath(dir_.path());
    file_ = dir_ / "prefs.db";
  }
  void TearDown() override { engine::PlayerPrefs::Close(); }

  void Reopen() {
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(file_);
  }

  // Names in the folder that start with prefix.
  std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
      std::string name = e.path().filename().string();
      if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    return out;
  }

  TempDir dir_;
  std::string file_;
};

// Runs sql on its own connection; returns the first column of the first row ("" when none).
inline std::string RawQuery(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = sql.c_str();
    while (*tail != '\0' && sqlite3_prepare_v2(db, tail, -1, &stmt, &tail) == SQLITE_OK && stmt != nullptr) {
      if (sqlite3_step(stmt) == SQLITE_ROW && out.empty() && sqlite3_column_text(stmt, 0) != nullptr)
        out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      sqlite3_finalize(stmt);
    }
  }
  sqlite3_close(db);
  return out;
}

}  // namespace test
