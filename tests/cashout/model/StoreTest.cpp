// The cash-out records in the framework's record store, across restarts.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "cashout/SRedeemData.h"
#include "cashout/SRedeemView.h"
#include "framework/master/SDataManager.h"

namespace {

using namespace SRedeem;
using Master::SDataManager;

// Saves cash-out records through SDataManager, drops the manager and loads them again, once intact
// and once damaged. Restart resets only the manager, so whatever a test sees afterwards was read
// back from PlayerPrefs. A change reaches the preferences after SetDirty and the manager's next
// Update, and Stored waits for pending writes before it decodes the text. A separate test covers
// the choice of the current task and its text without using the store.
class StoreTest : public test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // Drops options loaded by an earlier test, which would otherwise hide what is in the
    // preferences.
    SDataManager::Reset();
  }
  void TearDown() override {
    SDataManager::Reset();
    ModelTest::TearDown();
  }
  // What a process kill and a new start leave: only the preferences store.
  void Restart() { SDataManager::Reset(); }
  std::string Stored(const char* typeName) {
    // A save may still be being written when Update returns; without the wait the old text could
    // be read.
    SDataManager::WaitForWrites();
    // The preference holds the JSON as Base64. Text that cannot be decoded comes back as an empty
    // string, so the searches in the tests fail instead of crashing.
    auto text = SUtil::FromBase64String(engine::PlayerPrefs::GetString(std::string("__Option_") + typeName));
    return text.value_or("");
  }
};

TEST_F(StoreTest, RecordsSurviveARestart) {
  auto* data = SDataManager::GetOption<SRedeemData>();
  EXPECT_TRUE(data->data.recordList.empty());
  SRedeemRecordData r;
  r.id = data->data.NextRecordId();
  r.state = SRedeemState::Verifying;
  r.createTime2 = Now();
  r.taskList = SRedeemRecordData::MakeTaskProgress({{2, 3}});
  data->data.recordList.push_back(r);
  // Changing data alone does not mark it for saving; Update relies on this flag.
  data->SetDirty(true);
  auto* bonus = SDataManager::GetOption<SRedeemLimitBonusData>();
  bonus->data.CurItem().rewardValue = 7000;
  bonus->SetDirty(true);
  SDataManager::Instance()->Update();  // the next frame's save

  EXPECT_NE(Stored("SRedeem.SRedeemData").find(R"("taskList":[[2,3,0,0,0]])"), std::string::npos);
  EXPECT_NE(Stored("SRedeem.SRedeemLimitBonusData").find(R"("cashValue":0.7)"), std::string::npos);

  Restart();
  // Asked for again because the pointers obtained before the restart belong to the manager state
  // that was dropped.
  auto* again = SDataManager::GetOption<SRedeemData>();
  ASSERT_EQ(again->data.recordList.size(), 1u);
  EXPECT_EQ(again->data.recordList[0].state, SRedeemState::Verifying);
  // Holds only as long as the test clock stands still between saving and loading.
  EXPECT_EQ(again->data.recordList[0].createTime2, Now());
  // The restored record has id 1, so the next one is 2.
  EXPECT_EQ(again->data.NextRecordId(), 2);
  EXPECT_DOUBLE_EQ(SDataManager::GetOption<SRedeemLimitBonusData>()->data.CurItem().cashValue(), 0.7);
}

// A damaged stored record is kept aside and the feature starts from an empty record.
TEST_F(StoreTest, DamagedRecordsAreKeptAside) {
  // Four kinds of damage: a member of the wrong type, a list in place of an object, a number in
  // place of the item, and text that is not JSON at all.
  const std::pair<const char*, std::string> cases[] = {
      {"SRedeem.SRedeemData", R"({"recordList":[{"id":"one"}]})"},
      {"SRedeem.SRedeemExtraData", R"({"items":[]})"},
      {"SRedeem.SRedeemLimitBonusData", R"({"curItem":5})"},
      {"SRedeem.SAutoCashAbCacheData", "not json"},
  };
  // The texts are properly encoded, so loading fails at the JSON and not at the Base64. They are
  // stored before the first GetOption, which is what loads them.
  for (const auto& [type, text] : cases)
    engine::PlayerPrefs::SetString(std::string("__Option_") + type, SUtil::ToBase64String(text));
  // Cleared here so that the error count below covers only the four loads.
  log.Clear();
  EXPECT_TRUE(SDataManager::GetOption<SRedeemData>()->data.recordList.empty());
  EXPECT_TRUE(SDataManager::GetOption<SRedeemExtraData>()->data.items.empty());
  EXPECT_FALSE(SDataManager::GetOption<SRedeemLimitBonusData>()->data.curItem.has_value());
  EXPECT_EQ(SDataManager::GetOption<SAutoCashAbCacheData>()->data.version, 0);
  // At least one error for each damaged record; a load may log more than one.
  EXPECT_GE(log.Count(engine::LogType::Error), 4);
  for (const auto& [type, text] : cases) {
    (void)text;
    // The copy is kept under the original key plus ".bak" and the current time, for example
    // "__Option_SRedeem.SRedeemData.bak" followed by the seconds.
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(std::string("__Option_") + type + ".bak" + std::to_string(Now()))) << type;
  }
}

TEST(ViewTest, CurrentTaskAndItsText) {
  SRedeemShowEntry e;
  EXPECT_EQ(e.GetCurDoingTask(), nullptr);
  SRedeemTaskShowEntry done;
  done.state = SRedeemTaskShowEntry::TaskState::Finish;
  SRedeemTaskShowEntry doing;
  doing.taskCode = SRedeemTaskCode::Ad;
  doing.state = SRedeemTaskShowEntry::TaskState::Start;
  // The finished task and the empty slot are both passed over, so the third entry is the current
  // one.
  e.taskList = {done, std::nullopt, doing};
  ASSERT_NE(e.GetCurDoingTask(), nullptr);
  EXPECT_EQ(e.GetCurDoingTask()->taskCode, SRedeemTaskCode::Ad);

  EXPECT_EQ(doing.TaskCodeTextKey(), "TaskCodeTextAd");
  EXPECT_EQ(doing.GetTaskCodeText("[color=#FFFFFF]src"), "[color=#FFFFFF]src");  // no UI and no language text
  // The hook is shared by all entries and outlives this test, so it is cleared at the end;
  // otherwise later tests would get its text.
  SRedeemTaskShowEntry::TextHook() = [](const std::string& key, const std::string& src) { return key + "|" + src; };
  EXPECT_EQ(doing.GetTaskCodeText("s"), "TaskCodeTextAd|s");
  SRedeemTaskShowEntry::TextHook() = nullptr;
}

}  // namespace
