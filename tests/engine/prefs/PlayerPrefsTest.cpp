/*
 * Runs the static key-value store against a real SQLite file: typed values, deletions, partial and
 * failed saves, the default location and reads from a second thread. The store is shared by the
 * whole process, so the fixture closes it before and after each test. Values are first read
 * straight after the setters, then again after Reopen, which closes the store and opens the file
 * anew. Where the file itself matters, RawQuery or a separate sqlite3 connection reads, changes or
 * locks it from outside.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>
#include <variant>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefValue.h"
#include "PrefsFixture.h"
#include "support/LogCapture.h"

using engine::PlayerPrefs;
using engine::PrefValue;

namespace test {
namespace {

// get_if gives null for a type the variant does not hold, so at most one setter runs. A type added
// to PrefValue needs its own line here, or its cases would never be stored.
void Put(const std::string& key, const PrefValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) PlayerPrefs::SetString(key, *s);
  if (auto* i = std::get_if<int32_t>(&v)) PlayerPrefs::SetInt(key, *i);
  if (auto* f = std::get_if<float>(&v)) PlayerPrefs::SetFloat(key, *f);
}

// Reads key back with the getter of v's type; the defaults differ from every case value.
PrefValue Fetch(const std::string& key, const PrefValue& like) {
  if (std::holds_alternative<std::string>(like)) return PlayerPrefs::GetString(key, "<default>");
  if (std::holds_alternative<int32_t>(like)) return PlayerPrefs::GetInt(key, 12345);
  return PlayerPrefs::GetFloat(key, 12345.0f);
}

struct Case {
  // A std::string, so that a key may hold NUL bytes and keep its full length.
  std::string key;
  PrefValue value;
};

std::vector<Case> TypedCases() {
  using namespace std::string_literals;
  std::string allBytes;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
  // The s suffix keeps the bytes after a NUL: without it "nul\0inside" and "nul\0other" would both
  // shrink to "nul". Keys must stay distinct, since the cases are all stored before the first is
  // read and the row count is compared with their number.
  return {
      {"plain", "hello"s},
      {"empty value", ""s},
      {"", "empty key"s},
      {"nul\0inside"s, "v\0with\0nuls"s},
      {"nul\0other"s, "distinct from the key before"s},
      {allBytes, allBytes},
      {"it's \"quoted\"", "O'Brien \"x\""s},
      {"k'); DROP TABLE prefs; --", "still a value"s},
      {"large", std::string(1 << 20, 'x')},
      {"utf8 \xE4\xBD\xA0\xE5\xA5\xBD", "\xF0\x9F\x8E\xB0"s},
      {"int max", std::numeric_limits<int32_t>::max()},
      {"int min", std::numeric_limits<int32_t>::min()},
      {"int zero", int32_t{0}},
      {"float negative zero", -0.0f},
      {"float inf", std::numeric_limits<float>::infinity()},
      {"float -inf", -std::numeric_limits<float>::infinity()},
      {"float nan", std::numeric_limits<float>::quiet_NaN()},
      {"float denormal", std::numeric_limits<float>::denorm_min()},
      {"float max", std::numeric_limits<float>::max()},
      {"float tenth", 0.1f},
  };
}

void ExpectAll(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE("key: " + c.key.substr(0, 40));
    EXPECT_TRUE(PlayerPrefs::HasKey(c.key));
    PrefValue got = Fetch(c.key, c.value);
    // Plain == will not do here: NaN differs from itself, so a correct round trip would fail, and
    // -0.0f equals 0.0f, so a lost sign would pass.
    EXPECT_TRUE(engine::SamePrefValue(got, c.value));
  }
}

TEST_F(PrefsTest, TypedValuesAreVisibleAtOnceAndSurviveReopen) {
  PlayerPrefs::Open(file_);
  auto cases = TypedCases();
  for (const auto& c : cases) Put(c.key, c.value);
  // Nothing has been saved yet, so this pass shows that the setters alone make values readable.
  ExpectAll(cases);
  PlayerPrefs::Save();
  Reopen();
  ExpectAll(cases);
  EXPECT_FALSE(PlayerPrefs::HasKey("nul"));  // a key is not cut at its NUL
  // One row per case: two keys merged into one, or a leftover row, would change the count.
  EXPECT_EQ(RawQuery(file_, "SELECT count(*) FROM prefs"), std::to_string(cases.size()));
}

TEST_F(PrefsTest, AKeyHoldsOneTypeAndOtherGettersGiveTheDefault) {
  PlayerPrefs::Open(file_);
  // The text looks like a number on purpose: getting 7 and 1.5 back below shows that the getters
  // do not convert.
  PlayerPrefs::SetString("k", "5");
  EXPECT_EQ(PlayerPrefs::GetInt("k", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetFloat("k", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "5");
  PlayerPrefs::SetInt("k", 3);  // replaces the type
  EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
  EXPECT_EQ(PlayerPrefs::GetFloat("k", 1.5f), 1.5f);
  PlayerPrefs::SetFloat("f", 2.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
  EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
  Reopen();  // Close saves
  EXPECT_EQ(PlayerPrefs::GetInt("k", 7), 3);
  EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
  EXPECT_EQ(PlayerPrefs::GetFloat("f", 0), 2.0f);
}

TEST_F(PrefsTest, DeletionsReachTheFile) {
  PlayerPrefs::Open(file_);
  for (const char* k : {"a", "b", "c", "d"}) PlayerPrefs::SetString(k, k);
  // Puts the four rows in the file first, so that the later deletions have something on disk to
  // remove.
  PlayerPrefs::Save();
  PlayerPrefs::DeleteKey("a");
  PlayerPrefs::DeleteKey("b");
  PlayerPrefs::SetInt("b", 2);  // re-set after delete, before Save
  PlayerPrefs::DeleteKey("never set");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  PlayerPrefs::Save();
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  // Applying the delete of b after its new value would lose the row and give the default 0.
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
  EXPECT_EQ(PlayerPrefs::GetString("c"), "c");

  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("c"));
  // Set after DeleteAll and saved with it, so Save has to clear the old rows without losing this
  // one.
  PlayerPrefs::SetString("after", "x");
  PlayerPrefs::Save();
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_FALSE(PlayerPrefs::HasKey("d"));
  EXPECT_EQ(PlayerPrefs::GetString("after"), "x");
  EXPECT_EQ(RawQuery(file_, "SELECT count(*) FROM prefs"), "1");
}

TEST_F(PrefsTest, SaveWritesOnlyWhatChanged) {
  PlayerPrefs::Open(file_);
  PlayerPrefs::SetString("a", "1");
  PlayerPrefs::SetString("b", "1");
  PlayerPrefs::Save();
  // Another writer changes b behind our back; a Save that rewrote everything would undo it.
  RawQuery(file_, "UPDATE prefs SET value = CAST('outside' AS BLOB) WHERE key = CAST('b' AS BLOB)");
  PlayerPrefs::SetString("a", "2");
  // The open store still holds "1" for b although the file now says "outside", so by its own
  // record nothing changed.
  PlayerPrefs::SetString("b", "1");  // same value: not a change
  PlayerPrefs::Save();
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetString("a"), "2");
  EXPECT_EQ(PlayerPrefs::GetString("b"), "outside");
}

TEST_F(PrefsTest, FirstUseOpensTheDefaultStoreCreatingFolders) {
  std::string data = dir_ / "deep/data";
  engine::Paths::SetPersistentDataPath(data);
  EXPECT_EQ(PlayerPrefs::FilePath(), data + "/prefs.db");
  PlayerPrefs::SetInt("n", 1);
  PlayerPrefs::Save();
  EXPECT_TRUE(std::filesystem::exists(data + "/prefs.db"));
  EXPECT_EQ(PlayerPrefs::FilePath(), data + "/prefs.db");
  // Opening another file while the default store is open switches over to it, and n does not come
  // along.
  PlayerPrefs::Open(file_);
  EXPECT_EQ(PlayerPrefs::FilePath(), file_);
  EXPECT_FALSE(PlayerPrefs::HasKey("n"));
}

TEST_F(PrefsTest, FailedSaveKeepsChangesForTheNextSave) {
  PlayerPrefs::Open(file_);
  PlayerPrefs::SetString("a", "1");
  PlayerPrefs::Save();
  PlayerPrefs::SetString("a", "2");
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetString("b", "3");

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and leave
  // Save free to succeed.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);  // holds the write lock
  {
    LogCapture log;
    PlayerPrefs::Save();
    EXPECT_TRUE(log.Contains("PlayerPrefs->Save failed", engine::LogType::Error));
  }
  EXPECT_EQ(PlayerPrefs::GetString("b"), "3");
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // No setter runs between the two saves, so "3" can reach the file only if the failed Save kept
  // its pending changes, the DeleteAll included.
  PlayerPrefs::Save();
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetString("b"), "3");
}

TEST_F(PrefsTest, AnotherThreadMayReadWhileTheMainThreadWrites) {
  PlayerPrefs::Open(file_);
  PlayerPrefs::SetString("k", "v0");
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::thread reader([&] {
    while (!stop) {
      std::string v = PlayerPrefs::GetString("k", "none");
      // "none" is a valid answer, as the reader may look between a DeleteAll and the next
      // SetString. rfind with position 0 tests just the start of the text.
      if (v != "none" && v.rfind("v", 0) != 0) ++bad;
      PlayerPrefs::HasKey("k2");
    }
  });
  for (int i = 0; i < 300; ++i) {
    PlayerPrefs::SetString("k", "v" + std::to_string(i));
    PlayerPrefs::SetInt("k2", i);
    // Deletes at 0, 50, 100 and so on, saves at every 30th step; at 0 and 150 both happen, so an
    // emptied store is saved too.
    if (i % 50 == 0) PlayerPrefs::DeleteAll();
    if (i % 30 == 0) PlayerPrefs::Save();
  }
  stop = true;
  reader.join();
  EXPECT_EQ(bad, 0);
}

}  // namespace
}  // namespace test
