// Persisted cash-out records: their saved text, loading, and what a damaged text does.
#include <gtest/gtest.h>

#include "cashout/SRedeemData.h"
#include "framework/master/SDataOption.h"

namespace {

using namespace SRedeem;
using ojson = nlohmann::ordered_json;

// Checks the JSON text of the cash-out records: key order and defaults of a fresh record, round
// trips, id counters, null members and rejected shapes. Save and Load pair each record's JSON
// conversions with ordered_json, so the expected strings pin the order of the members as well as
// their values. Most tests work on text alone; the wrong-type test also goes through SDataOption
// to see that a failed load leaves the data in use unchanged.
template <class T>
std::string Save(const T& v) {
  // ordered_json keeps keys in the order they are written; plain nlohmann::json would sort them
  // and the literal comparisons below would fail.
  ojson j = v;
  return j.dump();
}

template <class T>
T Load(const std::string& text) {
  // Errors from parsing and from the conversion both reach the caller as exceptions, which the
  // wrong-type test relies on.
  return ojson::parse(text).get<T>();
}

TEST(RecordsTest, FreshRecordsSaveEmptyWithKeysInOrder) {
  EXPECT_EQ(Save(SRedeemData{}),
            R"({"recordList":[],"allAdPlay":0,"loginDay":0,"closeGuide":0,"payAccounts":{},"payUseNames":{},)"
            R"("pageAppNames":{},"accountEditCount":0,"globalRecordId":0})");
  EXPECT_EQ(Save(SRedeemExtraData{}), R"({"items":{}})");
  // An unset curItem is written as null rather than left out, so the key is present either way.
  EXPECT_EQ(Save(SRedeemLimitBonusData{}),
            R"({"globalId":0,"guide":0,"firstLoginTime":0,"curItem":null,"finishItemList":[],"allowStartGuide":0,)"
            R"("cashOutCount":0})");
  EXPECT_EQ(Save(SAutoCashAbCacheData{}), R"({"autoCash":{"itemList":[],"limitList":[]},"version":0})");
  // Floating-point members print as 0.0 and integers as 0, so this text also pins the member
  // types. An empty taskList is written as null, unlike the empty lists of the records above.
  EXPECT_EQ(Save(SRedeemRecordData{}),
            R"({"id":0,"createTime1":0,"createTime2":0,"createTime3":0,"createTime4":0,"queueRatio":0.0,)"
            R"("redeemId":0,"cashValue":0.0,"state":0,"failedTime":0,"createTime":0,"activityId":0,"cashApp":"",)"
            R"("account":"","userName":null,"costType":0,"target":0.0,"redState":0,"mode":1,"verifyDay":0,)"
            R"("queueId":0,"showWay":0,"limitBonusId":0,"taskList":null})");
  // StoreTest finds the stored texts under "__Option_" plus these names, so changing one would
  // make records already saved unreachable.
  EXPECT_STREQ(SRedeemData::FullTypeName, "SRedeem.SRedeemData");
  EXPECT_STREQ(SRedeemExtraData::FullTypeName, "SRedeem.SRedeemExtraData");
  EXPECT_STREQ(SRedeemLimitBonusData::FullTypeName, "SRedeem.SRedeemLimitBonusData");
  EXPECT_STREQ(SAutoCashAbCacheData::FullTypeName, "SRedeem.SAutoCashAbCacheData");
}

TEST(RecordsTest, FullRecordRoundTripsWithMapOrderAndDecimalKeys) {
  SRedeemData d;
  int first = d.NextRecordId();
  EXPECT_EQ(first, 1);
  SRedeemRecordData r;
  r.id = first;
  r.createTime1 = r.createTime = 1767225600;
  // The text must show 0.3 and not the float widened to double, 0.30000001192092896; the round
  // trip then has to give back the same float.
  r.queueRatio = 0.3f;
  r.redeemId = 10005;
  r.cashValue = 0.7;
  r.state = SRedeemState::Processing;
  r.cashApp = "PayPal";
  // The two escaped bytes are one UTF-8 letter. The escape ends at the following o because that is
  // no hex digit.
  r.account = "jo\xC3\xA3o@example.com";
  r.mode = SRedeemMode::AutoCash;
  // Each row is padded with zeros to five numbers: {1, 5} becomes [1,5,0,0,0] and {3, 100, 1}
  // becomes [3,100,1,0,0].
  r.taskList = SRedeemRecordData::MakeTaskProgress({{1, 5}, {3, 100, 1}});
  d.recordList.push_back(r);
  d.payAccounts["PayPal"] = "a";
  d.payAccounts["DANA"] = "b";  // kept after PayPal although it sorts first
  d.pageAppNames["3"] = "DANA";
  // Set ahead of the only record's id 1, so the 8 expected after loading comes from the counter
  // and not from the record.
  d.globalRecordId = 7;

  const std::string text = Save(d);
  EXPECT_NE(text.find(R"("payAccounts":{"PayPal":"a","DANA":"b"})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("pageAppNames":{"3":"DANA"})"), std::string::npos);
  EXPECT_NE(text.find(R"("queueRatio":0.3,)"), std::string::npos);
  EXPECT_NE(text.find(R"("taskList":[[1,5,0,0,0],[3,100,1,0,0]])"), std::string::npos);

  auto back = Load<SRedeemData>(text);
  // Comparing the texts covers each saved member without needing an equality operator on the
  // records.
  EXPECT_EQ(Save(back), text);
  ASSERT_EQ(back.recordList.size(), 1u);
  EXPECT_EQ(back.recordList[0].queueRatio, 0.3f);
  EXPECT_EQ(back.recordList[0].state, SRedeemState::Processing);
  EXPECT_EQ(back.NextRecordId(), 8);
}

TEST(RecordsTest, RecordIdsNeverGoBehindSavedRecords) {
  // A counter saved behind its records (a hand-edited or older text) still gives a fresh id.
  auto d = Load<SRedeemData>(R"({"recordList":[{"id":4},{"id":9}],"globalRecordId":2})");
  // The highest of the saved ids 4 and 9 and the counter 2 is 9, so the next id is 10.
  EXPECT_EQ(d.NextRecordId(), 10);
  auto b = Load<SRedeemLimitBonusData>(R"({"globalId":1,"curItem":{"bonusId":3},"finishItemList":[{"bonusId":2}]})");
  // Loading alone raises the counter from 1 to 3, the larger of the current item's id 3 and the
  // finished item's id 2; no new id has been asked for yet.
  EXPECT_EQ(b.globalId, 3);
}

TEST(RecordsTest, ExtraItemsAreKeyedByDecimalRedeemId) {
  SRedeemExtraData e;
  // Item creates the entry on first use, so no insert is needed beforehand.
  e.Item(10005).cashOutRed = 1;
  e.Item(3).enoughRed = 1;
  // The keys are plain decimal text, and 10005 stands before 3, so the entries are not in numeric
  // order.
  EXPECT_EQ(Save(e), R"({"items":{"10005":{"enoughRed":0,"cashOutRed":1},"3":{"enoughRed":1,"cashOutRed":0}}})");
  EXPECT_EQ(Load<SRedeemExtraData>(Save(e)).items.at("3").enoughRed, 1);
}

TEST(RecordsTest, LimitBonusCashValueIsWrittenButRecomputedOnLoad) {
  SRedeemLimitBonusData b;
  EXPECT_FALSE(b.curItem.has_value());
  // CurItem creates the item when there is none, while reading curItem directly, as above, leaves
  // it empty. The cash value is the reward divided by 10000: 12345 gives 1.2345.
  b.CurItem().rewardValue = 12345;
  b.CurItem().bonusId = 1;
  const std::string text = Save(b);
  EXPECT_NE(text.find(R"("cashValue":1.2345)"), std::string::npos) << text;

  // The stored 99.0 is ignored and the value comes from the reward again: 7000 / 10000 = 0.7.
  auto back = Load<SRedeemLimitBonusItemData>(R"({"bonusId":1,"rewardValue":7000,"cashValue":99.0})");
  EXPECT_DOUBLE_EQ(back.cashValue(), 0.7);
}

TEST(RecordsTest, NullMembersKeepDefaults) {
  // A null member reads like an absent one. This matters for userName and taskList, which the
  // records themselves write as null.
  auto r = Load<SRedeemRecordData>(R"({"id":3,"userName":null,"taskList":null,"account":"x"})");
  EXPECT_EQ(r.id, 3);
  EXPECT_EQ(r.userName, std::nullopt);
  EXPECT_TRUE(r.taskList.empty());
  EXPECT_EQ(r.account, "x");
}

TEST(RecordsTest, AMissingHolderNameIsSavedAsNullAndAnEmptyOneIsKept) {
  SRedeemRecordData r;
  EXPECT_NE(Save(r).find(R"("userName":null,)"), std::string::npos);
  for (const char* stored : {R"("userName":null)", R"("userName":"")", R"("userName":"Pat")"}) {
    const std::string text = Save(Load<SRedeemRecordData>(std::string("{") + stored + "}"));
    // The comma closes the match, so the whole value is compared and not just its beginning.
    EXPECT_NE(text.find(std::string(stored) + ","), std::string::npos) << text;
  }
  // HolderName turns an empty name into no name, whereas loading keeps a stored empty name as it
  // is.
  EXPECT_EQ(SRedeemRecordData::HolderName(""), std::nullopt);
  EXPECT_EQ(SRedeemRecordData::HolderName("Pat"), "Pat");
}

// A stored text of the wrong shape throws, so the record store keeps it aside and starts fresh.
TEST(RecordsTest, WrongTypesFailTheWholeLoad) {
  // Each text breaks one rule: 1.5 has a fraction, 3000000000 is above the int maximum 2147483647,
  // a task row of three numbers is too short, and true does not count as a number.
  const char* bad[] = {
      R"([])",
      R"({"recordList":{}})",
      R"({"recordList":[{"id":"1"}]})",
      R"({"recordList":[{"id":1.5}]})",
      R"({"recordList":[{"id":3000000000}]})",
      R"({"recordList":[{"taskList":[[1,2,3]]}]})",
      R"({"recordList":[{"account":5}]})",
      R"({"recordList":[{"userName":5}]})",
      R"({"payAccounts":{"PayPal":1}})",
      R"({"globalRecordId":true})",
  };
  for (const char* text : bad) {
    // A new option for each text, with 4 as a marker that differs from the default 0, so a partly
    // applied load or a reset would show.
    Master::SDataOption<SRedeemData> option("__Option_SRedeem.SRedeemData");
    option.data.allAdPlay = 4;
    EXPECT_ANY_THROW(option.SetStoreObject(text)) << text;
    EXPECT_EQ(option.data.allAdPlay, 4) << text;  // the record in use is untouched
  }
  // An error deep inside a nested item fails the whole load too; the item is not skipped.
  EXPECT_ANY_THROW(Load<SRedeemLimitBonusData>(R"({"curItem":{"rewardValue":"x"}})"));
  EXPECT_ANY_THROW(Load<SAutoCashAbCacheData>(R"({"autoCash":{"limitList":[{"task_list":[[1]]}]}})"));
  // A whole number written as a float is still an integer.
  EXPECT_EQ(Load<SRedeemRecordData>(R"({"id":2.0})").id, 2);
}

TEST(RecordsTest, AutoCashAbTextParsesOrIsAbsent) {
  auto ab = SRedeemAutoCashAbData::Parse(
      R"({"itemList":[{"activity_id":105,"amount":5000.5,"country":"ID","currency_code":"IDR"}],)"
      R"("limitList":[{"activity_id":105,"prefix_activity_id":0,"task_list":[[1,3]],"need_coin":100,)"
      R"("need_chip":0,"page_id":2}]})");
  ASSERT_TRUE(ab.has_value());
  EXPECT_EQ(ab->itemList[0].currency_code, "IDR");
  EXPECT_EQ(ab->limitList[0].need_coin, 100);
  EXPECT_EQ(ab->limitList[0].page_id, 2);
  // Parse reports bad input as an empty optional instead of throwing, even when a single item has
  // a member of the wrong type.
  for (const char* text : {"", "not json", "[1]", R"({"itemList":[{"amount":"5"}]})"})
    EXPECT_FALSE(SRedeemAutoCashAbData::Parse(text).has_value()) << text;
}

TEST(RecordsTest, NotEnoughCodeFollowsCostType) {
  // Cost types 1 to 4 have codes of their own; 0 and 9 stand for values outside that range and get
  // the general code.
  const std::pair<int, ResultCode> cases[] = {{1, ResultCode::NotEnoughCash},       {2, ResultCode::NotEnoughGold},
                                              {3, ResultCode::NotEnoughAmazonCard}, {4, ResultCode::NotEnoughChip},
                                              {0, ResultCode::NotEnough},           {9, ResultCode::NotEnough}};
  for (auto [cost, code] : cases) EXPECT_EQ(NotEnoughCodeOf(cost), code) << cost;
}

}  // namespace
