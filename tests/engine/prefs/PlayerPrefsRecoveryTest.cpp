/*
 * Checks what PlayerPrefs::Open does with a file that it cannot use as a store. A damaged or
 * foreign file is renamed with a .corrupt suffix and a time in seconds, and a new store takes its
 * place; a store that is merely locked stays where it is, and an empty file counts as new. The
 * tests prepare the file first, then open it, and several reopen it to show that new values
 * reached the disk. Virtual time makes the new names predictable.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>

#include "PrefsFixture.h"
#include "engine/base/Clock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/LogCapture.h"

using engine::PlayerPrefs;

namespace test {
namespace {

// A real store with enough rows to span many pages.
void WriteStore(const std::string& file, int keys) {
  // Closing at the end leaves the file free for the caller to cut or lock. With 400 keys the
  // values alone take 80,000 bytes, so halving the file removes real content.
  PlayerPrefs::Open(file);
  for (int i = 0; i < keys; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
  PlayerPrefs::Close();
}

struct BadStore {
  const char* name;
  // Writes the bad file when the test runs, since the path belongs to the fixture and is not known
  // when the parameters are listed.
  std::function<void(const std::string& file)> make;
};

class UnreadableStore : public PrefsTest, public ::testing::WithParamInterface<BadStore> {};

TEST_P(UnreadableStore, IsMovedAsideAndAFreshStoreIsUsed) {
  // The clock is in milliseconds and the name uses whole seconds, so the last three digits, 456,
  // are dropped.
  engine::Clock::UseVirtual(1'700'000'123'456);
  GetParam().make(file_);
  // Read before Open, which moves the file away, so that the renamed copy can be compared byte for
  // byte.
  std::string original = ReadAll(file_);
  std::string aside = file_ + ".corrupt-1700000123";
  {
    LogCapture log;
    PlayerPrefs::Open(file_);
    EXPECT_TRUE(log.Contains("PlayerPrefs->store " + file_ + " is unreadable", engine::LogType::Error));
    EXPECT_TRUE(log.Contains("moved aside to " + aside));
  }
  engine::Clock::UseReal();
  EXPECT_TRUE(ReadAll(aside) == original);  // the old bytes are kept
  EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
  PlayerPrefs::SetString("fresh", "yes");
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetString("fresh"), "yes");
  PlayerPrefs::Close();
  EXPECT_EQ(RawQuery(file_, "PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, UnreadableStore,
    ::testing::Values(
        BadStore{"Garbage", [](const std::string& f) { WriteAll(f, std::string(3000, 'g') + "not a database"); }},
        BadStore{"TruncatedStore",
                 [](const std::string& f) {
                   WriteStore(f, 400);
                   std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
                 }},
        BadStore{"ShortHeader", [](const std::string& f) { WriteAll(f, std::string("SQLite format 3\0", 16)); }},
        BadStore{"ForeignDatabase",
                 [](const std::string& f) { RawQuery(f, "CREATE TABLE accounts (id INTEGER, name TEXT)"); }},
        BadStore{"WrongColumns",
                 [](const std::string& f) {
                   // Like the foreign database above, this is a sound SQLite file, so being
                   // readable by SQLite is not enough to be accepted as a store.
                   RawQuery(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT); PRAGMA user_version=1");
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, CorruptStoreTakesItsWalAndShmAlong) {
  engine::Clock::UseVirtual(1'700'000'000'000);
  WriteAll(file_, "garbage");
  WriteAll(file_ + "-wal", "old wal");
  WriteAll(file_ + "-shm", "old shm");
  // An earlier aside copy from the same second is never overwritten.
  WriteAll(file_ + ".corrupt-1700000000", "earlier");
  // The plain name is taken, so the store gets the next one, ending in .1. The -wal and -shm
  // endings come after that number, which keeps the three files together as one set.
  PlayerPrefs::Open(file_);
  engine::Clock::UseReal();
  EXPECT_EQ(ReadAll(file_ + ".corrupt-1700000000"), "earlier");
  EXPECT_EQ(ReadAll(file_ + ".corrupt-1700000000.1"), "garbage");
  EXPECT_EQ(ReadAll(file_ + ".corrupt-1700000000.1-wal"), "old wal");
  EXPECT_TRUE(std::filesystem::exists(file_ + ".corrupt-1700000000.1-shm"));  // an index, rebuilt by SQLite
  PlayerPrefs::SetInt("n", 1);
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("n"), 1);
}

TEST_F(PrefsTest, EmptyFileIsAFreshStore) {
  // SQLite treats a zero-length file as an empty database, so there is nothing to rescue or
  // report.
  WriteAll(file_, "");
  LogCapture log;
  PlayerPrefs::Open(file_);
  PlayerPrefs::SetInt("n", 1);
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("n"), 1);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
  EXPECT_TRUE(FilesStartingWith("prefs.db.corrupt").empty());
}

TEST_F(PrefsTest, LockedStoreIsLeftInPlaceAndNotMovedAside) {
  WriteStore(file_, 3);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  // The exclusive locking mode is needed as well as the transaction: in WAL mode, BEGIN EXCLUSIVE
  // alone still lets other connections read.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    LogCapture log;
    PlayerPrefs::Open(file_);
    EXPECT_TRUE(log.Contains("PlayerPrefs->cannot open store", engine::LogType::Error));
    PlayerPrefs::SetString("memory", "only");  // still usable, in memory
    EXPECT_EQ(PlayerPrefs::GetString("memory"), "only");
    PlayerPrefs::Close();
  }
  // The lock must be gone before the store is opened again. key2 is the last of the three keys
  // written at the start, so finding it shows that the file kept its data.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(FilesStartingWith("prefs.db.corrupt").empty());
  PlayerPrefs::Open(file_);
  EXPECT_TRUE(PlayerPrefs::HasKey("key2"));
}

}  // namespace
}  // namespace test
