// The script API of the limited-time bonus and the payout client, from Lua.
#include <gtest/gtest.h>

#include "PayoutFixture.h"
#include "cashout/RedeemModelLua.h"
#include "cashout/RedeemPayoutLua.h"
#include "currency/CurrencyLua.h"
#include "engine/lua/Lua.h"

namespace {

// Drives a limited-time bonus round from Lua and checks what the scripts and the C++ side then
// see. SetUp fills the fixture's own api and installs it in the fixture's Lua state; the test sets
// the payout answer, starts the presenter, runs one script, and reads that script's globals back
// through Eval. The order matters: functions go into the api before Install, and the activity list
// is set before Start.
class PayoutLuaTest : public test::PayoutTest {
 protected:
  void SetUp() override {
    PayoutTest::SetUp();
    currency::RegisterCurrencyLua(api);
    SRedeem::RegisterRedeemModelLua(api);
    RegisterRedeemPayoutLua(api);
    // Both functions read presenter when a script calls them, so they can be registered before
    // Start has run.
    api.Function("test.bonus", [this] { return presenter->limitBonus(); });
    api.Function("test.autoCash", [this] { return presenter->autoCashManager(); });
    api.Install(lua);
  }
  std::string Eval(const std::string& code) {
    auto r = lua.DoString(code, "test");
    return r.empty() ? "<none>" : r[0].ToString();
  }
  engine::lua::Api api;
};

TEST_F(PayoutLuaTest, ScriptsRunARoundAndCashItOut) {
  sdk::bridge::DefaultProxy::SetTestJson(
      {{"real_withdrawl", R"([{"activity_id":101,"amount":1,"country":"US","currency_code":"USD"}])"}});
  Start({{"itemList",
          {{{"id", 7},
            {"costType", 1},
            {"cashValue", 1.0},
            {"target", 1.0},
            {"limitTime", 600},
            {"instantList", "0.5"},
            {"pageId", 2}}}}});
  // collected, id, code and the others are deliberately globals, since Eval runs separate chunks
  // that could not see locals such as bonus. The second DoRedeem names the app by plain text and
  // is refused with 1, so only one record exists afterwards.
  Lua(R"(
    local bonus = host.test.bonus()
    assert(bonus.isLimitTimeMode)
    assert(bonus:StartNewRoundItem(0, 0) == host.SRedeem.ResultCode.Ok)
    game:Earn(6000)
    collected = bonus.curCollectValueAtom
    id = bonus.data.curItem.bonusId
    finger = bonus:AllowShowFinger(2)
    code = bonus:DoRedeem(id, "ana@mail.com", "", host.currency.PayApp.NameToPayApp("PayPal"))
    again = bonus:DoRedeem(id, "ana@mail.com", "", "PayPal")
    state = bonus:GetFinishItemData(id).state
    left = bonus.curLeftCollectTimeStr
  )");
  EXPECT_EQ(Eval("return collected"), "6000");
  EXPECT_EQ(Eval("return finger"), "true");
  EXPECT_EQ(Eval("return code"), "0");
  EXPECT_EQ(Eval("return again"), "1");
  EXPECT_EQ(Eval("return state"), "3");
  // The limitTime of 600 seconds reads as ten minutes because the clock has not moved.
  EXPECT_EQ(Eval("return left"), "00:10:00");
  ASSERT_EQ(presenter->data().recordList.size(), 1u);
  EXPECT_EQ(presenter->data().recordList[0].cashApp, "PayPal");
  EXPECT_EQ(CashAtoms(), 0);

  EXPECT_EQ(Eval("return host.test.autoCash().isOpen"), "true");
  // Activity 101 from the JSON above is offered under redeem id 10101.
  EXPECT_EQ(Eval("return host.test.autoCash().itemList[1].redeemId"), "10101");
  EXPECT_EQ(Eval("return host.test.autoCash().closeReason"), "无");
  EXPECT_EQ(Eval("return host.SRedeem.SAutoCashManager.GetPIXAccountType('123.456.789-01', '12345678901')"), "C");
  EXPECT_EQ(Eval("return host.SRedeem.SAutoCashManager.URL_PAGSMILE_CASH_KEY"),
            "/vgs-payment/v1.0/wrapper/pagsmile/payment");
}

}  // namespace
