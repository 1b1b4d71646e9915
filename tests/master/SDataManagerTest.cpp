/*
 * Follows a JSON record through SDataManager: GetOption loads it or starts it from defaults,
 * SetDirty and Update decide when it is saved, and a writer thread puts the Base64 of its JSON
 * into PlayerPrefs. Tests that inspect the store therefore wait for the writer first. Reset drops
 * the live records, which makes the next GetOption read the store again.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "MasterFixture.h"
#include "engine/crypto/Base64.h"
#include "framework/master/JsonRecord.h"
#include "support/LogCapture.h"

namespace Demo {

struct Entry {
  std::string id;
  double amount = 0;
  int64_t time = 0;
};
S_JSON_RECORD(Entry, id, amount, time)

struct Record {
  static constexpr const char* FullTypeName = "Demo.Record";
  // The defaults differ from zero and empty, so a test can tell a default from a cleared value.
  int32_t count = 7;
  double rate = 0.1;
  std::string name = "x";
  std::vector<Entry> entries;
  Master::OrderedMap<std::string, int> byKey;
};
S_JSON_RECORD(Record, count, rate, name, entries, byKey)

}  // namespace Demo

namespace {

using Master::SDataManager;
constexpr const char* kKey = "__Option_Demo.Record";

class SDataManagerTest : public test::MasterTest {
 protected:
  static std::string Stored(const std::string& json) { return engine::crypto::Base64Encode(json); }
  // What the store holds once the writer thread has caught up.
  static std::string Decoded() {
    SDataManager::WaitForWrites();
    // No record's JSON equals "?", so a value that fails to decode cannot pass for a saved one.
    return engine::crypto::Base64Decode(engine::PlayerPrefs::GetString(kKey)).value_or("?");
  }
  void Frame(double dt) {
    Frames(1, dt);
    // The manager is updated by hand after the clock has moved, so each call is exactly one save
    // check.
    SDataManager::Instance()->Update();
  }
};

TEST_F(SDataManagerTest, RoundTripKeepsOrderAndValues) {
  auto* o = SDataManager::GetOption<Demo::Record>();
  EXPECT_EQ(o->name, kKey);
  EXPECT_EQ(o->data.count, 7);  // nothing stored: default record
  EXPECT_EQ(SDataManager::GetOption<Demo::Record>(), o);
  o->data.count = 3;
  // This sum is not exactly 0.3 as a double; it needs 17 digits in the JSON to read back as the
  // same value.
  o->data.rate = 0.1 + 0.2;
  o->data.name = "zé";
  o->data.entries.push_back({"a", 1.25, 1767225600});
  // "z" goes in before "a" to show that the map keeps insertion order, not key order, in the text
  // and after loading.
  o->data.byKey["z"] = 1;
  o->data.byKey["a"] = 2;
  SDataManager::SaveData(o);
  EXPECT_EQ(
      Decoded(),
      R"({"count":3,"rate":0.30000000000000004,"name":"zé","entries":[{"id":"a","amount":1.25,"time":1767225600}],)"
      R"("byKey":{"z":1,"a":2}})");

  // Without the reset GetOption would return the live record and the load would go untested. The
  // pointer is fetched anew afterwards.
  SDataManager::Reset();
  auto* again = SDataManager::GetOption<Demo::Record>();
  EXPECT_EQ(again->data.count, 3);
  EXPECT_EQ(again->data.rate, 0.1 + 0.2);
  EXPECT_EQ(again->data.name, "zé");
  ASSERT_EQ(again->data.entries.size(), 1u);
  EXPECT_EQ(again->data.entries[0].time, 1767225600);
  EXPECT_EQ(again->data.byKey.begin()->first, "z");
}

TEST_F(SDataManagerTest, MissingMembersKeepDefaults) {
  engine::PlayerPrefs::SetString(kKey, Stored(R"({"name":"n"})"));
  auto* o = SDataManager::GetOption<Demo::Record>();
  EXPECT_EQ(o->data.name, "n");
  EXPECT_EQ(o->data.count, 7);
}

// Undecodable stored values are kept aside, logged, and the record starts from its default.
TEST_F(SDataManagerTest, BadStoredValueIsKeptAside) {
  // The suffix is the current Unix second, which the virtual clock keeps fixed during this test.
  const std::string backup = std::string(kKey) + ".bak1767225600";
  // Each value fails at a different point: the Base64, the JSON syntax, the type of a member, and
  // the text encoding.
  for (const std::string& bad :
       {std::string("not base64!"), Stored("{not json"), Stored(R"({"count":"seven"})"), Stored("\xff\xfe")}) {
    SDataManager::Reset();
    // A backup left from the previous round would push the next one to a "_2" name.
    engine::PlayerPrefs::DeleteKey(backup);
    engine::PlayerPrefs::SetString(kKey, bad);
    test::LogCapture log;
    auto* o = SDataManager::GetOption<Demo::Record>();
    EXPECT_EQ(o->data.count, 7) << bad;
    EXPECT_EQ(engine::PlayerPrefs::GetString(backup), bad);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(kKey));
    EXPECT_TRUE(log.Contains("kept as " + backup, engine::LogType::Error)) << bad;
  }
  // A second failure in the same second does not overwrite the first backup.
  SDataManager::Reset();
  engine::PlayerPrefs::SetString(kKey, "again!");
  SDataManager::GetOption<Demo::Record>();
  EXPECT_EQ(engine::PlayerPrefs::GetString(backup + "_2"), "again!");
}

TEST_F(SDataManagerTest, SaveCycle) {
  auto* o = SDataManager::GetOption<Demo::Record>();
  o->data.count = 1;
  o->SetDirty(false);
  // SetDirty(false) lets the save wait until ten seconds have passed: nine one-second frames write
  // nothing, the tenth does.
  for (int i = 0; i < 9; ++i) Frame(1.0);
  SDataManager::WaitForWrites();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(kKey));
  Frame(1.0);
  EXPECT_NE(Decoded().find("\"count\":1"), std::string::npos);
  EXPECT_FALSE(o->isDirty);

  o->data.count = 2;
  // With true the next update saves, however short the frame.
  o->SetDirty(true);
  Frame(0.016);
  EXPECT_NE(Decoded().find("\"count\":2"), std::string::npos);

  o->data.count = 3;
  o->SetDirty(false);
  // This brings a delayed save forward to the next update instead of waiting out the ten seconds.
  SDataManager::Instance()->SaveAllDataOnFrame();
  Frame(0.016);
  EXPECT_NE(Decoded().find("\"count\":3"), std::string::npos);

  // The 4 exists only in the live record until SetDirty marks it, so the store still shows 3.
  o->data.count = 4;
  o->SaveNow();  // not dirty: nothing written
  EXPECT_NE(Decoded().find("\"count\":3"), std::string::npos);
  o->SetDirty(false);
  o->SaveNow();
  EXPECT_NE(Decoded().find("\"count\":4"), std::string::npos);
  EXPECT_FALSE(o->isDirty);
  // An immediate save also clears the elapsed time, so the next delayed save counts from zero.
  EXPECT_EQ(o->savePassTime, 0.0f);
}

// Bytes that are not UTF-8 do not stop the record from being saved: they become U+FFFD.
TEST_F(SDataManagerTest, TextThatIsNotUtf8IsSavedReplaced) {
  auto* o = SDataManager::GetOption<Demo::Record>();
  o->data.name = "a\xff";
  o->data.count = 5;
  test::LogCapture log;
  SDataManager::SaveData(o);
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
  // Clearing the live record proves that the values below come from the store. No wait comes
  // before the reload, so it must see the save just made.
  o->data = {};
  SDataManager::Instance()->LoadAllData();
  EXPECT_EQ(o->data.name, "a\xef\xbf\xbd");
  EXPECT_EQ(o->data.count, 5);
}

// Reloading replaces the live record with what is stored.
TEST_F(SDataManagerTest, LoadAllDataReloads) {
  auto* o = SDataManager::GetOption<Demo::Record>();
  o->data.count = 9;
  SDataManager::SaveData(o);
  o->data.count = 1;
  // The reload fills the same object, so the pointer from GetOption stays usable.
  SDataManager::Instance()->LoadAllData();
  EXPECT_EQ(o->data.count, 9);
}

}  // namespace
