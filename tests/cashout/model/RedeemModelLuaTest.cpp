// The model as the game scripts reach it.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "cashout/RedeemModelLua.h"
#include "currency/CurrencyLua.h"
#include "lua/LuaFixture.h"

namespace {

// Runs Lua scripts against the bindings of the cash-out model and the currency module. SetUp adds
// both registrars, boots the Lua side and runs one frame before a test evaluates its script. Each
// script joins its results into one comma-separated string, so a single comparison covers a group
// of calls; booleans and nil go through tostring because table.concat takes only strings and
// numbers.
class RedeemModelLuaTest : public test::LuaTest {
 protected:
  void SetUp() override {
    // Both registrars are added before the base SetUp and Boot, so they are in place when the
    // scripts' environment is created.
    engine::lua::Api::AddRegistrar("currency", &currency::RegisterCurrencyLua);
    engine::lua::Api::AddRegistrar("cashout_model", &SRedeem::RegisterRedeemModelLua);
    LuaTest::SetUp();
    test::ResetSdk();
    lm = Boot();
    Frames(1);
  }
  void TearDown() override {
    test::ResetSdk();
    LuaTest::TearDown();
  }
  LuaManager* lm = nullptr;
  test::FakeSource source;
};

TEST_F(RedeemModelLuaTest, ConfigurationRecordsAndViews) {
  // Lua lists start at 1, so taskList[1][2] is the 5 of the first row. The amount is a float and
  // prints as 1000.0. Text that does not parse still gives an object, whose redeem is nil; a nil
  // result would make the script fail on indexing.
  EXPECT_EQ(Eval(lm, R"(
    local S = host.SRedeem
    local main = S.SRedeemMainFieldConfig.Parse('{"redeem":{"itemList":[{"id":3,"taskList":[[1,5]]}],"a":1000}}')
    local item = main.redeem.itemList[1]
    return table.concat({item.id, item.mode == S.SRedeemMode.Normal and "Normal" or "?", item.taskList[1][2],
                         main.redeem.a, tostring(S.SRedeemMainFieldConfig.Parse("oops").redeem)}, ",")
  )"),
            "3,Normal,5,1000.0,nil");
  // The final id packs three ids as redeemId * 1000000 + recordId * 1000 + limitBonusId, so 3, 2,
  // 1 gives 3002001. The script writes to curItem of a fresh bonus record without creating the
  // item first.
  EXPECT_EQ(Eval(lm, R"(
    local S = host.SRedeem
    local d = S.SRedeemData.New()
    local r = S.SRedeemRecordData.New()
    r.id = 1
    r.state = S.SRedeemState.Processing
    d.recordList = { r }
    d.payAccounts = { PayPal = "me@example.com" }
    local b = S.SRedeemLimitBonusData.New()
    b.curItem.rewardValue = 12345
    local e = S.SRedeemShowEntry.New()
    e.redeemId, e.recordId, e.limitBonusId = 3, 2, 1
    return table.concat({d.recordList[1].state, d.payAccounts.PayPal, b.curItem.cashValue, e.finalId,
                         e.queueNumber, tostring(e.isPrefixRedeemOk), tostring(e:GetCurDoingTask())}, ",")
  )"),
            "5,me@example.com,1.2345,3002001,-1,true,nil");
}

TEST_F(RedeemModelLuaTest, RulesAndTracking) {
  // The tracking calls in the script ask about this redeem id.
  source.AddItem(7, SRedeem::SRedeemMode::Normal);
  // 90061 seconds are 86400 + 3600 + 60 + 1, hence one of each unit. The final id is 10105000000 +
  // 4000000 + 7 = 10109000007, which no longer fits in 32 bits. A negative queue number gives the
  // error text instead of a number, and 09 are the matching check digits for 123456789.
  EXPECT_EQ(Eval(lm, R"(
    local S = host.SRedeem
    local PayApp = host.currency.PayApp
    return table.concat({
      S.SRedeemCalc.FormatSeconds(90061),
      S.SRedeemCalc.CalcFinalId(10105, 4000, 7),
      S.SRedeemCalc.GetQueueNumberStr(-1),
      S.SRedeemCalc.GetQueueNumberStr(1234),
      tostring(S.SRedeemInputConfig.VerifyTextFormat("0812-34", PayApp.DANA)),
      tostring(S.SRedeemInputConfig.VerifyTextFormat("0812-34", PayApp.PAGBANK)),
      tostring(S.SRedeemInputConfig.VerifyTextFormat(nil, PayApp.PayPal)),
      tostring(S.SRedeemInputConfig.IsValidTelChar("-", PayApp.DANA)),
      S.SRedeemInputConfig.GetPrefixNumber("BR"),
      tostring(S.SRedeemInputConfig.IsValidCPF("123.456.789-09")),
      S.SRedeemEventTrack.RedeemIdToTrackId(7, 0),
      S.SRedeemEventTrack.GetStateTrackId(7, 0, S.SRedeemState.Invalid, S.ResultCode.NotEnoughCash, 0, 0),
      S.SRedeemPayApps.CountryPayApps("BR")[1].Name,
      S.SRedeemConstant.PAY_APP_SORT_AB_KEY,
    }, ",")
  )"),
            "1D 01:01:01,10109000007,NetworkError,1,234,true,false,false,true,+55,true,L7,1,PAGBANK,"
            "withdrawal_method_sort");
}

}  // namespace
